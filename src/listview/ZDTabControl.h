#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QTabBar;

// The tab strip under the list. It keeps three behaviours the program relies on: replacing all
// tabs leaves the first selected (none when empty); selecting an index that has no tab changes
// nothing; selecting from code never emits Change, only the user's choice does.
class ZDTabControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZDTabControl(QWidget* parent = nullptr);

    // Captions are kept as the bytes they came from, so that a tab is found again byte for byte;
    // the shown text is their decoded form.
    void SetTabCaptions(const std::vector<std::string>& captions);
    void SetTabs(const QStringList& captions);
    void Clear() { SetTabCaptions({}); }
    int TabIndex() const;
    void SetTabIndex(int index);
    int Count() const;
    QString Caption(int index) const;
    // The bytes of a tab's caption ("" for an index without a tab).
    const std::string& CaptionBytes(int index) const;
    QStringList Captions() const;
    QTabBar* Bar() const { return bar; }

Q_SIGNALS:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* bar;
    std::vector<std::string> bytes;
    bool fromCode = false;
};
