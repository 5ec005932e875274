#include "TypedFields.h"

#include "base/core/LocaleNumber.h"
#include "base/platform/Platform.h"

#include <QLineEdit>

namespace qm::prop {

void TypedFields::watch(QLineEdit* edit, const QString& label, const QString& what, Reads reads)
{
    auto f = std::make_shared<Field>(Field{edit, label, what, std::move(reads), edit->text()});
    fields_.push_back(f);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [f] {
        if (!f->edit->isModified() || f->reads(f->edit->text()))
            f->lastGood = f->edit->text();
    });
}

bool TypedFields::unread(const QLineEdit* edit) const
{
    for (const auto& f : fields_)
        if (f->edit == edit)
            return edit->isModified() && !f->reads(edit->text());
    return false;
}

QString TypedFields::valueText(const QLineEdit* edit) const
{
    for (const auto& f : fields_)
        if (f->edit == edit)
            return unread(edit) ? f->lastGood : edit->text();
    return edit->text();
}

QStringList TypedFields::restore()
{
    QStringList lines;
    for (const auto& f : fields_) {
        if (!unread(f->edit))
            continue;
        lines << QStringLiteral("%1 \"%2\" is not %3. It stays %4.")
                     .arg(f->label, f->edit->text(), f->what,
                          f->lastGood.isEmpty() ? QStringLiteral("empty") : f->lastGood);
        f->edit->setText(f->lastGood);
    }
    return lines;
}

bool TypedFields::refuse(QWidget* parent)
{
    const QStringList lines = restore();
    if (lines.isEmpty())
        return true;
    return qm::platform().messageBox(lines.join(QLatin1Char('\n')), parent);
}

bool TypedFields::number(const QString& text) { return qm::typedNumber(text).has_value(); }

bool TypedFields::numberOrEmpty(const QString& text) { return text.trimmed().isEmpty() || number(text); }

} // namespace qm::prop
