#pragma once

#include "core/web/PageFetcher.h"

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// For a new link in Link Properties: once an address is typed or pasted and the field is left,
// the page is fetched in the background and fills an empty Description with its title and empty
// Notes with its description. Nothing the user typed is replaced, and nothing waits on it: a
// small sign says a fetch is under way.
class LinkPageFill : public QObject
{
    Q_OBJECT

public:
    LinkPageFill(QLineEdit* url, QLineEdit* description, QPlainTextEdit* notes, QLabel* busySign,
                 QObject* parent = nullptr);

    // Fetches for the addresses left from here on; Stop ends it and drops a fetch under way.
    void Start();
    void Stop();
    bool Busy() const { return pending != 0; }
    PageFetcher& Fetcher() { return fetcher; }

Q_SIGNALS:
    // A fetch ended, whatever it found.
    void Done();

private:
    void OnAddressLeft();
    void OnFetched(int id, const PageFetcher::Page& page);

    QLineEdit* url;
    QLineEdit* description;
    QPlainTextEdit* notes;
    QLabel* busySign;
    PageFetcher fetcher;
    bool active = false;
    QString asked; // the address last fetched
    int pending = 0;
};
