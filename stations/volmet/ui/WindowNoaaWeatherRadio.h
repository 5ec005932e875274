#pragma once
// The NOAA Weather Radio transmitters of the weather service's list,
// downloaded on a worker each time the window opens, with their distance
// from home; seven buttons tune the receiver to the weather channels.
#include "app/ui/QmWindow.h"
#include "stations/volmet/core/NoaaStations.h"

#include <QPushButton>
#include <array>
#include <memory>

class QTreeWidget;
class QTimer;

namespace qm::net {
class PostBox;
class TransferHandle;
}

namespace qm::volmet {

class WindowNoaaWeatherRadio : public QmWindow {
    Q_OBJECT
public:
    WindowNoaaWeatherRadio();
    ~WindowNoaaWeatherRadio() override;

    QTreeWidget* Listbox1 = nullptr;
    std::array<QPushButton*, 7> buttons{};

    std::vector<NoaaStationClass> sites;
    QStringList callsigns;

    void DownloadStations();
    void UpdateList();
    void SetButtons();
    void SetFreq(const QString& text);

    // True once a download has ended, whatever its outcome.
    bool downloadEnded() const { return downloadEnded_; }

    // Tests only: the time after which a download is given up (default 60 s).
    static void setDeadlineForTest(int ms);

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void listArrived(const NoaaStationList& list);

    std::shared_ptr<qm::net::PostBox> box_;
    std::shared_ptr<qm::net::TransferHandle> transfer_;
    QTimer* deadline_ = nullptr;
    bool downloadEnded_ = false;
};

} // namespace qm::volmet
