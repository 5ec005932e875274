#pragma once
// A short message that closes itself after a given time or when OK is pressed.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class TimedNoticeWindow : public QWidget {
    Q_OBJECT
public:
    TimedNoticeWindow();
    void init(const QString& title, const QString& text, double seconds);

    QLabel* Label1;
    QPushButton* PushButton1;
    QTimer* Timer1;

public slots:
    void PushButton1_Action() { close(); }
    void Timer1_Action() { close(); }
};
