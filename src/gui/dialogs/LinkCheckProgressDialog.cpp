/*
 * Shows the state of a link check that runs elsewhere and closes when that check reports its end.
 * The dialog keeps no counts of its own: UpdateLabels polls the checker, driven by a timer between
 * showEvent and the end. Cancelling is a round trip, since reject() asks the checker to stop and
 * the checker's Finished signal then closes the dialog. The checker is held by reference and must
 * outlive the dialog.
 */
#include "gui/dialogs/LinkCheckProgressDialog.h"

#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "gui/platform/ModalHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

LinkCheckProgressDialog::LinkCheckProgressDialog(LinkChecker& checker, QWidget* parent)
    : QDialog(parent)
    , checker(checker)
{
    setObjectName(QStringLiteral("linkCheckProgressDialog"));
    setWindowTitle(QStringLiteral("Check Links"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    checkedLabel = new QLabel(this);
    checkedLabel->setObjectName(QStringLiteral("checkedLabel"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumWidth(360);
    deadLabel = new QLabel(this);
    deadLabel->setObjectName(QStringLiteral("deadLabel"));
    elapsedLabel = new QLabel(this);
    elapsedLabel->setObjectName(QStringLiteral("elapsedLabel"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* counts = new QHBoxLayout;
    counts->addWidget(deadLabel);
    counts->addStretch();
    counts->addWidget(elapsedLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(checkedLabel);
    layout->addWidget(progressBar);
    layout->addLayout(counts);
    layout->addLayout(buttons);

    ticker = new QTimer(this);
    ticker->setInterval(200);
    connect(ticker, &QTimer::timeout, this, &LinkCheckProgressDialog::UpdateLabels);
    connect(cancelButton, &QPushButton::clicked, this, &LinkCheckProgressDialog::reject);
    // A Finished emitted before this connection would go unseen, so the dialog has to be created
    // before the check can end. The last UpdateLabels shows the final counts, which the stopped
    // timer would no longer fetch.
    connect(&checker, &LinkChecker::Finished, this, [this] {
        ticker->stop();
        UpdateLabels();
        // The member is named through `this` because the constructor's parameter hides it.
        // QDialog::reject() is called directly, since the override may cancel the checker instead
        // of closing.
        if (this->checker.WasCancelled())
            QDialog::reject();
        else
            accept();
    });
    // Elapsed time counts from construction, not from Run().
    clock.start();
    UpdateLabels();
}

void LinkCheckProgressDialog::Run()
{
    ModalHost::Current().RunModeless(*this);
}

void LinkCheckProgressDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (checker.IsRunning())
        ticker->start();
}

// QDialog sends Escape and the window's close button through this virtual method too, so they
// behave like Cancel. While the check runs the window stays open until Finished arrives.
void LinkCheckProgressDialog::reject()
{
    ticker->stop();
    // Cancel ends in Finished, which closes the dialog; a check already done closes it here.
    if (checker.IsRunning())
        checker.Cancel();
    else
        QDialog::reject();
}

QString LinkCheckProgressDialog::ElapsedText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    // 3723000 ms are 3723 s: 1 hour, 62 % 60 = 2 minutes and 3 seconds, giving "1:02:03".
    // Fractions of a second are cut off, so 7999 ms gives "0:07". Minutes are padded just when
    // hours precede them.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

void LinkCheckProgressDialog::UpdateLabels()
{
    const int total = checker.Total();
    checkedLabel->setText(
        QStringLiteral("Checked %1 of %2")
            .arg(checker.Done())
            .arg(QString::fromStdString(CountText::Counted(total, "link", "links"))));
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so an empty check gets a
    // range of 0 to 1.
    progressBar->setRange(0, std::max(total, 1));
    progressBar->setValue(checker.Done());
    deadLabel->setText(QStringLiteral("Dead so far: %1").arg(checker.DeadCount()));
    elapsedLabel->setText(QStringLiteral("Elapsed: %1").arg(ElapsedText(clock.elapsed())));
}
