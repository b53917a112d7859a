#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;

// The tab strip under the list. It keeps three behaviours the program relies on: replacing all
// tabs leaves the first selected (none when empty); selecting an index that has no tab changes
// nothing; selecting from code never emits Change, only the user's choice does.
class ZDTabControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZDTabControl(QWidget* parent = nullptr);

    void SetTabs(const QStringList& captions);
    void Clear() { SetTabs({}); }
    int TabIndex() const;
    void SetTabIndex(int index);
    int Count() const;
    QString Caption(int index) const;
    QStringList Captions() const;
    QTabBar* Bar() const { return bar; }

Q_SIGNALS:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* bar;
    bool fromCode = false;
};
