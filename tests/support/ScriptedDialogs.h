/*
 * Stands in for the program's dialogs in tests. Each messageBox, inputBox and openFile call first
 * appends a Request describing what was asked, then takes its answer from the front of that kind's
 * queue. The three queues are separate and first in, first out, so a test queues each kind's
 * answers in the order the code under test will ask for them. clear forgets the recorded requests
 * but keeps any answers still queued.
 */
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

namespace cantorel::test {

/// Dialogs that a test answers: each request is kept, and each is answered from its queue, or
/// with OK, No for Yes/No, Cancel for OK/Cancel and "" when its queue is empty.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile };

    // One recorded call. Fields the call does not carry stay empty, and buttons stays Ok for input
    // and open-file requests.
    struct Request {
        Kind kind = Kind::Message;
        QString text;  // the message or the prompt
        QString title;
        MessageButtons buttons = MessageButtons::Ok;
        QString defaultText;
        QString folder;
        QString filter;
    };

    void answerMessage(MessageAnswer answer) { messageAnswers_.push_back(answer); }
    void answerInput(const QString& answer) { inputAnswers_.push_back(answer); }
    void answerOpenFile(const QString& path) { openFileAnswers_.push_back(path); }

    const std::vector<Request>& requests() const { return requests_; }
    // Only the record is emptied; answers still queued remain for later calls.
    void clear() { requests_.clear(); }

    MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons) override
    {
        // The request is recorded before the answer is chosen, so requests() shows the call even
        // when no answer was queued.
        requests_.push_back({Kind::Message, text, title, buttons, {}, {}, {}});
        if (messageAnswers_.empty()) {
            return buttons == MessageButtons::YesNo ? MessageAnswer::No
                : buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                       : MessageAnswer::Ok;
        }
        const MessageAnswer answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        return answer;
    }

    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        requests_.push_back({Kind::Input, prompt, title, MessageButtons::Ok, defaultText, {}, {}});
        return next(inputAnswers_);
    }

    QString openFile(const QString& folder, const QString& filter, const QString& title) override
    {
        requests_.push_back({Kind::OpenFile, {}, title, MessageButtons::Ok, {}, folder, filter});
        return next(openFileAnswers_);
    }

private:
    // Pops the oldest queued string, or gives an empty QString when the queue is empty.
    static QString next(std::deque<QString>& answers)
    {
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<MessageAnswer> messageAnswers_;
    std::deque<QString> inputAnswers_;
    std::deque<QString> openFileAnswers_;
    std::vector<Request> requests_;
};

} // namespace cantorel::test
