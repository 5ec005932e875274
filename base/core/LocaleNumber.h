#pragma once
// Numbers the user reads and types with his own decimal separator, and the
// typed-input rule every window applies to its number fields: a text that
// holds no number at its start is refused (the field keeps its old value);
// a leading number followed by other text reads as that number.
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace qm {

// Shortest text that reads back, with the locale's decimal separator and
// no digit grouping: 51.5 -> "51,5" in German.
QString localeNumberText(double v, const QLocale& locale = QLocale());

// The number a text begins with, after leading blanks: optional sign,
// digits (with the locale's digit grouping in threes), at most one locale
// decimal separator and an optional exponent. Reading stops at the first
// character that cannot continue the number; no number gives 0.
// isWholeNumber (optional) is true when the text holds a number and
// nothing but blanks after it.
double localeNumber(const QString& text, const QLocale& locale = QLocale(), bool* isWholeNumber = nullptr);

// A typed field: the number its text begins with ("12abc" -> 12, "7300.9" ->
// 7300.9), in the user's form or with '.'; nothing when it begins with none
// ("", "abc", "-"), so the caller refuses it with a message naming the field.
std::optional<double> typedNumber(const QString& text, const QLocale& locale = QLocale());

// A field checked as it is typed. A window may apply each typed text that
// reads at once, but an edit that ends on a text that does not read goes
// back whole to the text the field held when the edit began, not to the
// last prefix that read on the way ("15" typed over 3 where 12 is the most
// is 3 again, not 1). What the program writes counts as read and is the
// text later edits go back to. byUser: the text was typed or pasted rather
// than written by the program.
class TypedEdit {
public:
    using Reads = std::function<bool(const QString&)>;
    explicit TypedEdit(Reads reads, QString text = {});

    // The field's text changed.
    void changed(const QString& text, bool byUser);
    // The field holds typed text that does not read.
    bool refused(const QString& text, bool byUser) const;
    // The text that stands for the field's value: its own, or while it is
    // refused the text from before the edit.
    QString valueText(const QString& text, bool byUser) const;
    // The edit ends (Tab, Return, the button that uses the field, closing
    // the window): a text that reads is taken and later edits go back to
    // it; false when it is refused, and the caller puts textBeforeEdit() back.
    bool finish(const QString& text, bool byUser);
    // The text from before the edit.
    const QString& textBeforeEdit() const { return beforeEdit_; }

private:
    Reads reads_;
    QString beforeEdit_;
};

} // namespace qm
