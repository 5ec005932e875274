#pragma once
// A splitter bar that moves and resizes the controls registered with it.
// Unlike QSplitter it works on controls placed by hand: each is registered
// before or after the bar, resized or only moved; a move outside the limits
// is refused whole, and a release near either end docks the bar there.
// Every adjustment is relative, so a move and its reverse restore the layout.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace qm::sat {

class imSplitter : public QWidget {
    Q_OBJECT
public:
    enum imSplitterIs { DockedBefore = 0, DockedAfter = 1, NotDocked = 2 };

    explicit imSplitter(QWidget* parent = nullptr);

    int lastX = 0;
    int lastY = 0;
    std::vector<QPointer<QWidget>> CtrlArrayBefore;
    std::vector<QPointer<QWidget>> CtrlArrayAfter;
    bool DockBefore = true;   // kept; docking on release depends on the sizes only
    int DockBeforeSize = 40;
    bool DockAfter = true;
    int DockAfterSize = 40;
    int DoubleClickAction = 0;   // 1 dock before, 2 dock after
    int MinBeforeArea = 0;
    int MinAfterArea = 0;
    bool HasBackColor = false;
    bool IsHorizontalSplitter = false;
    std::vector<QPointer<QWidget>> CtrlArrayAfterNoResize;
    std::vector<QPointer<QWidget>> CtrlArrayBeforeNoResize;

    QColor BackColor() const { return mBackColor; }
    void setBackColor(const QColor& c) { mBackColor = c; }
    bool IsDocked() const { return mIsDocked; }
    int IsDockedPosition() const { return mIsDockedPosition; }

    void AddControl(QWidget* control, bool before);
    void AddControlNoResize(QWidget* control, bool before);
    void MoveSplitter(int dx, int dy);
    void Dock(bool before);

    // Fixes the orientation from the bar's shape; the owner calls it once,
    // after placing the bar.
    void Event_Open();

    // The mouse in screen coordinates (tests replace it).
    std::function<QPoint()> mousePosition;

    // The toolkit's events as the bar handles them; x and y are relative to the bar.
    void Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    void Event_DoubleClick(int x, int y);

signals:
    void Open();
    void Paint(QPainter* g);
    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void DoubleClick(int x, int y);
    void SplitterMoved(int left, int top);
    void Docked(bool before);
    void Undocked(bool before);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void adjust(const std::vector<QPointer<QWidget>>& list, int d, bool grow, bool move, bool shrink);
    int windowExtent() const;
    int leadingEdge() const { return IsHorizontalSplitter ? y() : x(); }

    bool mIsDocked = false;
    QColor mBackColor{192, 192, 192};
    int mIsDockedPosition = NotDocked;
};

} // namespace qm::sat
