#pragma once

#include <QDialog>
#include <QElapsedTimer>

class LinkChecker;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "Check Links": how far a running check is, how many dead links it found so far and how long it
// has run. It closes by itself (accepted) when the check is done; Cancel, Escape or closing the
// window stop every request at once (rejected).
class LinkCheckProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LinkCheckProgressDialog(LinkChecker& checker, QWidget* parent = nullptr);

    void CancelButtonClick() { reject(); }
    void reject() override;
    // Brings the labels up to date; a timer does so while the check runs.
    void UpdateLabels();

    QLabel* CheckedLabel = nullptr;
    QLabel* DeadLabel = nullptr;
    QLabel* ElapsedLabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* CancelButton = nullptr;

    // "0:07", "12:05", "1:02:03".
    static QString ElapsedText(qint64 milliseconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    LinkChecker& checker;
    QElapsedTimer clock;
    QTimer* ticker = nullptr;
};
