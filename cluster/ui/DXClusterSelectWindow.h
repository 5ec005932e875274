#pragma once
// The server chooser: the shipped nodes and the user's own servers in one
// popup; OK opens a terminal on the address and port shown, Add keeps the
// address and port shown as a user server.
#include "app/ui/QmWindow.h"
#include "cluster/core/ClusterServers.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DXClusterSelectWindow : public QmWindow {
    Q_OBJECT
public:
    DXClusterSelectWindow();

    QLabel* StaticText1 = nullptr;
    QComboBox* ClusterPopupMenu = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* ClusterAddressEditField = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* ClusterPortEditField = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* CallsignEditField = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextFieldInitialCommand = nullptr;
    QPushButton* PushButtonAdd = nullptr;
    QPushButton* OKButon = nullptr;
    QPushButton* CancelButton = nullptr;

    int numClusters() const { return rows_.numClusters(); }
    void AddServer(const QString& address, const QString& port);

public slots:
    void ClusterPopupMenu_Change();
    void ClusterAddressEditField_TextChange();
    void ClusterPortEditField_TextChange();
    void PushButtonAdd_Action();
    void OKButon_Action();
    void CancelButton_Action();

protected:
    void Event_Open() override;

private:
    qm::cluster::ClusterRows rows_;
};
