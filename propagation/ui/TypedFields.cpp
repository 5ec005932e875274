#include "TypedFields.h"

#include "base/core/LocaleNumber.h"
#include "base/platform/Platform.h"

#include <QLineEdit>

namespace qm::prop {

void TypedFields::watch(QLineEdit* edit, const QString& label, const QString& what, Reads reads)
{
    fields_.push_back(Field{new TypedLineEdit(edit, std::move(reads)), label, what});
}

const TypedFields::Field* TypedFields::find(const QLineEdit* edit) const
{
    for (const Field& f : fields_)
        if (f.typed->edit() == edit)
            return &f;
    return nullptr;
}

bool TypedFields::unread(const QLineEdit* edit) const
{
    const Field* f = find(edit);
    return f && f->typed->refused();
}

QString TypedFields::valueText(const QLineEdit* edit) const
{
    const Field* f = find(edit);
    return f ? f->typed->valueText() : edit->text();
}

QStringList TypedFields::restore()
{
    QStringList lines;
    for (const Field& f : fields_) {
        if (const std::optional<QString> refused = f.typed->finish()) {
            const QString kept = f.typed->textBeforeEdit();
            lines << QStringLiteral("%1 \"%2\" is not %3. It stays %4.")
                         .arg(f.label, *refused, f.what, kept.isEmpty() ? QStringLiteral("empty") : kept);
        }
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
