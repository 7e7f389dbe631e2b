#pragma once

#include <QString>

// The fixed texts of the exit screen and the information screens. Every line, the last one
// included, ends with CR LF.

namespace cantorel {

/// The exit screen's advertisement: a heading, the offer and thirteen bulleted items.
const QString& offerText();
/// The help screen: twenty lines on the requirements, the songs and the controls.
const QString& helpText();
/// The more-songs screen: one collection's titles in columns, the other collections beside them,
/// and how to order.
const QString& moreSongsText();
/// The order form, laid out for a fixed-pitch font.
const QString& orderFormText();
/// The sound troubleshooting advice.
const QString& troubleText();

} // namespace cantorel
