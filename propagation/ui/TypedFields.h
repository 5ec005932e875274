#pragma once
// Typed text that holds no value is refused: the field's value stays the last
// text that read, and refuse() puts that text back and says which fields it
// restored. Text the program writes always counts as read.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QWidget;

namespace qm::prop {

class TypedFields {
public:
    using Reads = std::function<bool(const QString&)>;
    // label names the field in the message ("MHz:"), what says what it must hold ("a number").
    void watch(QLineEdit* edit, const QString& label, const QString& what, Reads reads);
    // True while the field holds typed text that does not read.
    bool unread(const QLineEdit* edit) const;
    // The text that stands for the field's value: its own, or the last good one while it holds unread text.
    QString valueText(const QLineEdit* edit) const;
    // Puts the last good text back into every field holding unread text
    // (which runs the field's own change handler) and returns one line per
    // field restored; empty when every field reads.
    QStringList restore();
    // restore(), then one message box on parent naming the fields; false
    // when parent's window was closed while the box was up (nothing more
    // is to be done then).
    bool refuse(QWidget* parent);

    // A number at the start of the text; an empty text keeps the meaning the window gives it.
    static bool numberOrEmpty(const QString& text);
    static bool number(const QString& text);

private:
    struct Field {
        QLineEdit* edit;
        QString label;
        QString what;
        Reads reads;
        QString lastGood;
    };
    std::vector<std::shared_ptr<Field>> fields_;
};

} // namespace qm::prop
