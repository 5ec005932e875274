#pragma once
// A 10,000-word Details text for the spelling figures: 200 lines of 50
// words of programme notes, with call signs, frequencies and misspellings.
#include <QString>
#include <QStringList>

namespace qm::logbook::bench {

inline const QString& detailsText()
{
    static const QString text = [] {
        const QStringList words = QStringLiteral(
            "the station was heard with a strong signal and clear audio during the evening news programme "
            "followed by music from the region an interval signal then an announcement in English giving the "
            "address for reception reports and the frequency schedule for the coming season fading was deep at "
            "times with some interference from a neighbouring transmitter on the adjacent channel which made "
            "parts of the talk difficult to follow but the identification at the top of the hour was perfect "
            "women's voices sang traditional songs about the mountains rivers and villages of their country "
            "listeners were invited to write letters and send recordings to the producers weather report "
            "sports results local headlines market prices religious service children's stories drama serial "
            "interview with a minister about the harvest electricity roads schools hospitals and elections")
                                        .split(u' ');
        const QStringList endings{"s", "ed", "ing", "ly", "er", "ness", "ful"};
        const QStringList odd{"WA1ABC", "7300", "FN31", "9420kHz", "recieve", "propogation", "occured", "seperate"};
        QString t;
        int n = 0;
        for (int line = 0; line < 200; ++line) {
            for (int i = 0; i < 50; ++i, ++n) {
                if (i)
                    t += u' ';
                if (n % 23 == 0) {
                    t += odd[(n / 23) % odd.size()];
                    continue;
                }
                t += words[(n * 7 + line) % words.size()];
                // Every third word takes an ending, for a vocabulary of
                // some hundreds of words, some of them no words at all.
                if (n % 3 == 0)
                    t += endings[(n / 3 + line) % endings.size()];
            }
            t += u'\n';
        }
        t.chop(1);
        return t;
    }();
    return text;
}

} // namespace qm::logbook::bench
