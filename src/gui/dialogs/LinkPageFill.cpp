/*
 * Fetches the page of a newly entered address and puts its title and description into the boxes
 * that are still empty. Leaving the URL box starts a fetch, and the answer comes back later as a
 * signal whose id must match the pending one.
 */
#include "gui/dialogs/LinkPageFill.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

LinkPageFill::LinkPageFill(QLineEdit* url_, QLineEdit* description_, QPlainTextEdit* notes_,
                           QLabel* busySign_, QObject* parent)
    : QObject(parent)
    , url(url_)
    , description(description_)
    , notes(notes_)
    , busySign(busySign_)
{
    busySign->hide();
    connect(url, &QLineEdit::editingFinished, this, &LinkPageFill::OnAddressLeft);
    connect(&fetcher, &PageFetcher::Fetched, this, &LinkPageFill::OnFetched);
}

void LinkPageFill::Start()
{
    Stop();
    active = true;
}

void LinkPageFill::Stop()
{
    active = false;
    fetcher.Cancel();
    pending = 0;
    asked.clear();
    busySign->hide();
}

void LinkPageFill::OnAddressLeft()
{
    const QString text = url->text().trimmed();
    if (!active || text.isEmpty() || text == asked)
        return;
    const QUrl address(text, QUrl::TolerantMode);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    if (!description->text().isEmpty() && !notes->toPlainText().isEmpty())
        return; // nothing left to fill
    // Leaving the box again with the same address does not fetch again, even after a failed try;
    // Stop clears this.
    asked = text;
    // Only the last address left counts.
    fetcher.Cancel();
    pending = fetcher.Fetch(address);
    busySign->show();
}

void LinkPageFill::OnFetched(int id, const PageFetcher::Page& page)
{
    // The answer to a fetch since replaced carries another id and is dropped.
    if (id != pending)
        return;
    pending = 0;
    busySign->hide();
    if (page.Ok()) {
        const PageDetails details = ParsePageDetails(
            std::string_view(page.body.constData(), static_cast<size_t>(page.body.size())),
            std::string_view(page.contentType.constData(),
                             static_cast<size_t>(page.contentType.size())));
        // Emptiness is tested again here, as the user may have typed while the page was on its
        // way.
        if (description->text().isEmpty() && !details.title.isEmpty())
            description->setText(details.title);
        if (notes->toPlainText().isEmpty() && !details.description.isEmpty())
            notes->setPlainText(details.description);
    }
    Q_EMIT Done();
}
