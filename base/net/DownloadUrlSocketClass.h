#pragma once
// Fetches one URL at a time and raises DataReady on the GUI thread when the
// transfer has ended:
//
//     connect(&sock, &DownloadUrlSocketClass::DataReady, this, [&] {
//         if (sock.theThread->ok()) parse(sock.theThread->str());
//     });
//     sock.get(url);
//
// DataReady comes exactly once per get(). A get() before the previous
// transfer ended supersedes it: only the latest transfer is reported.
#include "base/net/DownloadUrlClass.h"

#include <QObject>
#include <memory>

class DownloadUrlSocketClass : public QObject {
    Q_OBJECT
public:
    explicit DownloadUrlSocketClass(QObject* parent = nullptr) : QObject(parent) {}

    // The transfer of the latest get(); empty before the first one.
    std::shared_ptr<DownloadUrlClass> theThread;

    void get(const QString& url);

signals:
    void DataReady(DownloadUrlSocketClass* sender);
};
