#pragma once
// Stand-ins for ELAD FDM-SW2 and the SDR# Net Remote plug-in on 127.0.0.1.
// Each records the commands it receives and answers as the real program
// does for the commands the link uses.
#include "tests/kit/TcpPeer.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>

namespace rigtest {

// The TCP peer base (one client, commands to consume(), replies chunk by
// chunk) lives in the test kit.
using qm::test::TcpPeer;

class EladPeer : public TcpPeer {
    Q_OBJECT
public:

    QStringList commands;        // each command as received, without its ";"
    int64_t freq = 7100000;      // the receiver's frequency
    int64_t lo = 7100000;        // its local oscillator
    int64_t minOffset = -96000;  // spectrum edges around the local oscillator
    int64_t maxOffset = 96000;
    int mode = -1;               // last mode code set

    // The GS03 and FX replies as the program writes them.
    QByteArray gs03Reply() const;
    QByteArray fxReply() const;
    QStringList commandsStartingWith(const QString& prefix) const;

protected:
    void consume(QByteArray& pending) override;

private:
    void handle(const QString& command);
};

class SdrSharpPeer : public TcpPeer {
    Q_OBJECT
public:

    QStringList commands;        // each JSON command as received
    QString frequencyValue = QStringLiteral("7100000");  // the value text of the frequency reply
    QString detector;

    QByteArray frequencyReply() const;
    int count(const QString& command) const { return static_cast<int>(commands.count(command)); }
    int countStartingWith(const QString& prefix) const;

protected:
    void consume(QByteArray& pending) override;

private:
    void handle(const QByteArray& object);
};

} // namespace rigtest
