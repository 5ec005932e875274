#include "DownloadUrlSocketClass.h"

void DownloadUrlSocketClass::get(const QString& url)
{
    // Dropping the previous object leaves its transfer running unobserved.
    theThread = std::make_shared<DownloadUrlClass>();
    DownloadUrlClass* t = theThread.get();
    connect(t, &DownloadUrlClass::Finished, this, [this, t] {
        if (theThread.get() == t)
            emit DataReady(this);
    });
    t->init(url);
}
