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

    // Shows the progress of the started check without blocking the windows behind it, until the
    // check ends or is cancelled.
    void Run();
    void reject() override;

    // "0:07", "12:05", "1:02:03".
    static QString ElapsedText(qint64 milliseconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings the labels up to date; a timer does so while the check runs.
    void UpdateLabels();

    QLabel* checkedLabel = nullptr;
    QLabel* deadLabel = nullptr;
    QLabel* elapsedLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;

    LinkChecker& checker;
    QElapsedTimer clock;
    QTimer* ticker = nullptr;
};
