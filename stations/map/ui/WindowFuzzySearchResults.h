#pragma once
// "Fuzzy Search Results": the list a sound-alike call-sign search fills.
// Every search opens one more of these; each remembers the station window
// that opened it and, on a double-click, asks that window to show the row's
// call sign through its invokable ZoomMapToCallsign(QString).
//
//     auto* w = WindowFuzzySearchResults::create();
//     w->SetParentWindow(this);           // or SetParentWindowFM / SetParentWindowTV
//     w->addRow(callsign, description);
//
// The parents are held weakly: once a station window is closed, a
// double-click in its results does nothing.
#include "app/ui/QmWindow.h"

#include <QPointer>

class QTreeWidget;

class WindowFuzzySearchResults : public QmWindow {
    Q_OBJECT
public:
    WindowFuzzySearchResults();

    // A new results window, opened and in front.
    static WindowFuzzySearchResults* create();

    void SetParentWindow(QWidget* amStationsWindow);
    void SetParentWindowFM(QWidget* fmStationsWindow);
    void SetParentWindowTV(QWidget* tvStationsWindow);

    // Appends a row: the call sign (what a double-click passes on) and the
    // description.
    void addRow(const QString& callsign, const QString& description);
    int rowCount() const;
    QString cell(int row, int column) const;

    QTreeWidget* Listbox1 = nullptr;

public slots:
    void Listbox1_DoubleClick();

private:
    QPointer<QWidget> parentWindow;
    QPointer<QWidget> fmParentWindow;
    QPointer<QWidget> tvParentWindow;
};

// Registers the class with the application (a new window per use).
void registerStationMapWindows();
