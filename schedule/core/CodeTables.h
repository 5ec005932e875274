#pragma once
// The code tables of the schedule: country and language codes to names,
// and transmitter-site keys ("country code-site code") to a description
// and a position. Built from COUNTRY.txt, LANGUAGE.txt and TRANSMITTER.txt
// in the resources (fixed columns; see the tools/make-schedule-data.py
// script that makes them).
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qm::sked {

// A keyed table whose text keys compare without regard to letter case.
// Keys and values list in corresponding order (first insertion order);
// storing under a present key replaces its value in place.
template <typename V>
class KeyedTable {
public:
    void clear()
    {
        index_.clear();
        keys_.clear();
        values_.clear();
    }
    void set(const QString& key, const V& value)
    {
        const QString folded = key.toCaseFolded();
        auto it = index_.constFind(folded);
        if (it != index_.constEnd()) {
            values_[size_t(*it)] = value;
            return;
        }
        index_.insert(folded, int(keys_.size()));
        keys_.push_back(key);
        values_.push_back(value);
    }
    bool hasKey(const QString& key) const { return index_.contains(key.toCaseFolded()); }
    // The value under key; def when absent.
    V value(const QString& key, const V& def = V()) const
    {
        auto it = index_.constFind(key.toCaseFolded());
        return it == index_.constEnd() ? def : values_[size_t(*it)];
    }
    const std::vector<QString>& keys() const { return keys_; }
    const std::vector<V>& values() const { return values_; }
    size_t size() const { return keys_.size(); }

private:
    QHash<QString, int> index_;
    std::vector<QString> keys_;
    std::vector<V> values_;
};

class CodeTables {
public:
    KeyedTable<QString> countryDictionary;
    KeyedTable<QString> languageDictionary;
    KeyedTable<QString> transmitterDictionary;     // site key -> description
    KeyedTable<double> transmitterLatDictionary;   // site key -> latitude (north +)
    KeyedTable<double> transmitterLonDictionary;   // site key -> longitude (east +)

    // Builds all five tables anew from the three files' texts. Lines end at
    // LF; a CR before it is the line end's, not the text's.
    void ParseCodeFiles(const QString& countryText, const QString& languageText, const QString& transmitterText);
    // The same from the resources folder; each file is read once per run.
    void ParseCodeFiles();

    // Name of a code; an empty code gives empty text, an unknown code itself.
    QString GetCountry(const QString& code) const;
    QString GetLanguage(const QString& code) const;
    // Description of an entry's site (its country code and site field),
    // else the site code.
    QString GetTransmitterSite(const QString& countryCode, const QString& siteField) const;
    // Position stored under a site key; 0 when none.
    double GetTransmitterSiteLat(const QString& siteKey) const;
    double GetTransmitterSiteLon(const QString& siteKey) const;
    bool hasPosition(const QString& siteKey) const { return transmitterLatDictionary.hasKey(siteKey); }
    // The key of the first site whose description equals the text (any
    // case); empty when the text has fewer than two characters or no site has it.
    QString siteKeyForDescription(const QString& description) const;
    // Position of a site by its description: false (lat and lon untouched)
    // when no site has it or that site has no coordinates.
    bool GetTransmitterLatLon(const QString& description, double& lat, double& lon) const;

private:
    QHash<QString, QString> descriptionIndex_;   // folded description -> first key
};

// A coordinate word as "12N30-045E15" (degrees, hemisphere, minutes); false
// unless it holds one "-" and gives a non-zero latitude and longitude.
bool parseCoordinateWord(const QString& upperWord, double& lat, double& lon);

// Tests only: forgets the code files read so far.
void forgetCodeFilesForTest();

} // namespace qm::sked
