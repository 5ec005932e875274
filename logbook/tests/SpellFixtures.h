#pragma once
// Spelling tests run with an explicit language and their own Enchant
// configuration folder, so the user's locale and personal word list never
// play a part and are never changed.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace qm::logbook::test {

// Points Enchant's configuration (and so the personal word list) at a
// fresh folder while it lives. Make it before any checker and let it go
// after the last one.
class EnchantHome {
public:
    EnchantHome() : had_(qEnvironmentVariableIsSet("ENCHANT_CONFIG_DIR")), old_(qgetenv("ENCHANT_CONFIG_DIR"))
    {
        qputenv("ENCHANT_CONFIG_DIR", dir_.path().toUtf8());
    }
    ~EnchantHome()
    {
        if (had_)
            qputenv("ENCHANT_CONFIG_DIR", old_);
        else
            qunsetenv("ENCHANT_CONFIG_DIR");
    }
    EnchantHome(const EnchantHome&) = delete;
    EnchantHome& operator=(const EnchantHome&) = delete;

    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool had_;
    QByteArray old_;
};

// The dictionary the tests check against (hunspell-en-us), and languages
// that have none.
inline const QStringList kEnglish{QStringLiteral("en_US")};
inline const QStringList kNoDictionary{QStringLiteral("xx_YY"), QStringLiteral("xx")};

} // namespace qm::logbook::test
