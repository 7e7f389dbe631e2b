// Shows the key map editor with a key picked and a chord held, and saves the window as a PNG.
// Usage: keymap_screenshot output.png (under xvfb-run for the X11 platform, or offscreen)
#include "app/AppContext.h"
#include "tests/support/TestContext.h"
#include "keyboard/KeyMap.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace cantorel;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s output.png\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    for (const char* name : {"KeyMap.ini", "default"})
        QFile::copy(QStringLiteral(CANTOREL_DATA_DIR "/") + name, folder.filePath(name));

    test::TestContext<> shared(folder.path());
    AppContext& context = shared.context;

    KeyMap editor(context);
    editor.showEditor();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    editor.cmdKey(186)->click();
    editor.ToneList->select(3);
    QKeyEvent chord(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier);
    QApplication::sendEvent(editor.windowHandle(), &chord);
    QTest::qWait(200);

    if (!editor.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("saved %s (%dx%d)\n", argv[1], editor.width(), editor.height());
    return 0;
}
