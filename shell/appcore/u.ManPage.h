// Manual pages in the man(7) macros and plain-text help, written by the programs themselves from
// the same tables, so that `--help` and the manual page cannot say different things.
#pragma once

#include <QString>
#include <QStringList>

namespace man {

// Text for a roff line: backslashes, hyphens (options must copy as ASCII minus signs), a leading
// dot or quote and characters outside ASCII are escaped.
QString Text(const QString& text);
// The page's title line and NAME section: `name(section) - summary`.
QString Header(const QString& name, int section, const QString& source, const QString& summary);
QString Section(const QString& title);
QString Subsection(const QString& title);
QString Paragraph(const QString& text);
// A term in bold followed by its indented description.
QString Item(const QString& term, const QString& text);
// Lines shown as typed, without filling.
QString Example(const QStringList& lines);

// `text` wrapped to `width` columns for a place that starts at column `indent`: the lines after
// the first are indented by that many spaces.
QString Wrap(const QString& text, int width, int indent);

}  // namespace man
