/*
 * Writes roff for manual pages and wraps plain text to a width. Text escapes the characters roff
 * would misread. Header, Section, Subsection, Paragraph, Item and Example each put their text
 * through Text and wrap it in the matching man(7) macro. Wrap is separate, for help printed to a
 * terminal.
 */
#include "u.ManPage.h"

namespace man {

QString Text(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    // Non-ASCII characters become roff escapes: "é" (U+00E9) becomes \[u00E9].
    for (const QChar c : text) {
        if (c == '\\')
            out += QLatin1String("\\e");
        else if (c == '-')
            out += QLatin1String("\\-");
        else if (c == '\n')
            out += '\n';
        else if (c.unicode() >= 0x80)
            out += QLatin1String("\\[u") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0') + ']';
        else
            out += c;
    }
    // A line starting with a dot or a quote would be read as a request.
    QStringList lines = out.split('\n');
    // The check runs after escaping, since neither a dot nor a quote is changed above and both can
    // still open a line.
    for (QString& line : lines)
        if (line.startsWith('.') || line.startsWith('\'')) line.prepend(QLatin1String("\\&"));
    return lines.join('\n');
}

QString Header(const QString& name, int section, const QString& source, const QString& summary) {
    const QString upper = name.toUpper();
    // Option names must not be hyphenated, nor lines stretched.
    return QStringLiteral(".TH \"%1\" \"%2\" \"\" \"%3\" \"User Commands\"\n.nh\n.ad l\n")
               .arg(Text(upper))
               .arg(section)
               .arg(Text(source)) +
           Section(QStringLiteral("NAME")) + Text(name) + QStringLiteral(" \\- ") + Text(summary) + '\n';
}

// The title is quoted so that a title with spaces stays one argument to .SH.
QString Section(const QString& title) { return QStringLiteral(".SH \"%1\"\n").arg(Text(title)); }

QString Subsection(const QString& title) { return QStringLiteral(".SS \"%1\"\n").arg(Text(title)); }

QString Paragraph(const QString& text) { return QStringLiteral(".PP\n") + Text(text) + '\n'; }

QString Item(const QString& term, const QString& text) {
    return QStringLiteral(".TP\n.B \"%1\"\n").arg(Text(term)) + Text(text) + '\n';
}

QString Example(const QStringList& lines) {
    // The lines are joined before escaping, so each one gets the leading-dot check.
    return QStringLiteral(".PP\n.RS 4\n.nf\n") + Text(lines.join('\n')) + QStringLiteral("\n.fi\n.RE\n");
}

QString Wrap(const QString& text, int width, int indent) {
    // Runs of spaces collapse to one, and a newline inside text is not a break point.
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    QString out;
    int column = indent;
    bool lineStarted = false;
    for (const QString& word : words) {
        // A break comes when the word would pass width. At width 79, column 70 plus a space plus a
        // nine-letter word makes 80, so the word moves to the next line. A first word is never
        // broken, even if it is longer than width.
        if (lineStarted && column + 1 + word.size() > width) {
            // Only the lines after the first get indent spaces, because the caller has already
            // placed the first one.
            out += '\n' + QString(indent, ' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            out += ' ';
            ++column;
        }
        out += word;
        column += int(word.size());
        lineStarted = true;
    }
    return out;
}

}  // namespace man
