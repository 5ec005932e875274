#pragma once
// The DX cluster terminal: the node's output in a scrolling area, an input
// line whose Return (or "Enter") sends the line. Several may be open, each
// with its own connection (cluster/core/ClusterSession.h).
#include "app/ui/QmWindow.h"
#include "cluster/core/ClusterSession.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class DxClusterWindow : public QmWindow {
    Q_OBJECT
public:
    DxClusterWindow();

    QPlainTextEdit* TextAreaCluster = nullptr;
    QLineEdit* EditFieldInput = nullptr;
    QPushButton* PushButton1 = nullptr;

    void init(const QString& address, int port, const QString& callsign, const QString& displayName);
    qm::cluster::ClusterSession& session() { return session_; }

    // Key handlers, given the key's character; true: the key was handled.
    bool EditFieldInput_KeyDown(const QString& key);
    bool TextAreaCluster_KeyDown(const QString& key);
    void TextAreaCluster_GotFocus();

public slots:
    void PushButton1_Action();

protected:
    void Event_Close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendInputLine();
    void connectionEnded(const QString& reason);

    qm::cluster::ClusterSession session_;
};
