#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QToolButton;

// The tab strip under the list, tabs drawn along its bottom edge. It keeps three behaviours the
// program relies on: replacing all tabs leaves the first selected (none when empty); selecting an
// index that has no tab changes nothing; selecting from code never emits Change, only the user's
// choice does. It draws its tabs itself: a thousand categories make a thousand tabs, and
// replacing them must cost one pass, not one layout of every tab per tab added.
// As a tab bar does, it takes the focus by Tab; Left, Right, Home and End choose a tab while it
// has the focus, Ctrl+Tab and Ctrl+Shift+Tab anywhere in its window, each as a click does; the
// wheel scrolls the tabs; each tab is named for assistive tools by its caption.
class TabStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Captions are kept as the bytes they came from, so that a tab is found again byte for byte;
    // the shown text is their decoded form.
    void SetTabCaptions(const std::vector<std::string>& captions);
    void SetTabs(const QStringList& captions);
    void Clear() { SetTabCaptions({}); }
    int TabIndex() const { return current; }
    void SetTabIndex(int index);
    int Count() const { return static_cast<int>(bytes.size()); }
    QString Caption(int index) const;
    // The bytes of a tab's caption ("" for an index without a tab).
    const std::string& CaptionBytes(int index) const;
    QStringList Captions() const;

    // The user's choice of a tab, as a click makes it: selects it and emits Change.
    void ClickTab(int index);
    // The next (1) or previous (-1) tab, as Ctrl+Tab and Ctrl+Shift+Tab choose it: past the last
    // tab comes the first again.
    void ClickNextTab(int step);
    // Where a tab is drawn now (empty when it is scrolled out of sight or missing).
    QRect TabRect(int index) const;
    int FirstShownTab() const { return first; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureTabs();
    void ShowTab(int index);
    void Scroll(int by);
    void UpdateScrollButtons();
    void TellAccessibility();
    int TabHeight() const;
    int ButtonsWidth() const;

    std::vector<std::string> bytes;
    std::vector<QString> texts;
    std::vector<QString> drawn;
    std::vector<int> widths;
    int current = -1;
    int first = 0;     // the first tab drawn; earlier ones are scrolled away to the left
    int wheelRest = 0; // the part of a wheel turn not yet taken as a step
    QToolButton* leftButton;
    QToolButton* rightButton;
};
