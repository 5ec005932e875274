#pragma once
// The country table: one entry per entity of the amateur-radio country file
// (cty.dat layout), loaded once at start-up. Entries are numbered from 1;
// element 0 of every array is an unused placeholder.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Raised when the working copy of the country file cannot be written; the
// message is the system's reason ("Read-only file system").
class CountryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CountriesClass {
public:
    CountriesClass();
    virtual ~CountriesClass() = default;

    std::vector<QString> CountryName;
    std::vector<QString> CQZone;
    std::vector<QString> ITUZone;
    std::vector<QString> Continent;
    std::vector<double> Latitude;    // north positive
    std::vector<double> Longtitude;  // east positive (the file's value negated)
    std::vector<double> UTCOffset;   // hours, with the file's sign
    std::vector<QString> PrimaryPrefix;
    int64_t numCountries = 0;
    // Set by ReadCTYDAT when the working copy could not be written: the
    // system's reason; empty otherwise.
    QString workingCopyError;
    // What the user is told then: the folder that cannot be written, and
    // what it costs. Empty when the copy was written.
    QString workingCopyMessage() const;

    // Loads the table from the user's "CTY.DAT" in the data folder when it
    // exists, else from the working copy "QUILLMERE-CTY.DAT" in Application
    // Support, which is first rewritten from the shipped cty.dat. When the
    // working copy cannot be written, the copy already there is read, else
    // the shipped file's text, and workingCopyError says why.
    virtual void ReadCTYDAT();
    // Cuts trailing blanks, then one trailing colon; nothing else.
    virtual QString RemoveJunk(const QString& field) const;
    // Writes the working copy from the shipped file, byte for byte.
    // Throws CountryFileError on failure (the old copy stays intact).
    virtual void WriteCtyFile();

    // Replaces the table with the header lines of a country file's text.
    void LoadFromText(const QByteArray& text);

    // Where the two files live.
    static QString userFilePath();
    static QString workingCopyPath();
};
