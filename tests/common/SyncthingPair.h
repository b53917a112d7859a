#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QJsonObject;

namespace TestSupport {

// Two Syncthing instances on this machine, A and B, that keep one folder in step between them as
// two computers would: each with its own home (keys, config, index) below `root`, its GUI and
// REST on a loopback port with an API key, listening on a loopback port for the other, which it
// knows by device id and address. Discovery, relays, NAT traversal, usage and crash reports and
// upgrades are off: nothing leaves the loopback. The processes end with the object, whatever
// happened before.
//
// Every call answers an error text, empty when it did what it says.
class SyncthingPair
{
public:
    enum Side { A = 0, B = 1 };

    SyncthingPair(const QString& root, const QString& program);
    ~SyncthingPair();
    SyncthingPair(const SyncthingPair&) = delete;
    SyncthingPair& operator=(const SyncthingPair&) = delete;

    // The lines each folder's .stignore holds unless Start is given others: the lock and backup
    // files of a database, as the README has them.
    static QStringList DatabaseIgnores();

    // Makes both homes and folders, starts both instances and waits until they are connected.
    QString Start(const QStringList& ignoreLines = DatabaseIgnores());
    // Ends both instances (as the destructor does).
    void Stop();

    // The shared folder of one side, and a file in it.
    QString Folder(Side side) const { return instances[side].folder; }
    QString File(Side side, const QString& name) const;
    QString DeviceId(Side side) const { return instances[side].deviceId; }
    // The seven letters of a device id that Syncthing puts into the names of conflict copies.
    QString ShortId(Side side) const { return instances[side].deviceId.left(7); }

    // Has one side look at its folder now (what a file-system watcher would see a moment later).
    QString Scan(Side side);
    // Cuts the link between them and waits until both see it down; Resume brings it back and
    // waits until they are connected again.
    QString Pause();
    QString Resume();
    // Makes `changes` while the two cannot see each other: pauses the link, runs them, has both
    // sides scan what they made, and resumes.
    QString Apart(const std::function<void()>& changes);
    // Waits until both sides hold `count` conflict copies of the database `name` in the folder,
    // then until they are in sync.
    QString WaitForConflictCopies(const QString& name, size_t count = 1, int timeoutMs = 120000);
    // Scans both folders, then waits until each side has all the other has: both idle, neither
    // needing anything, each seeing the other complete, and both holding the same files.
    QString WaitInSync(int timeoutMs = 120000);

    // The end of what one side has logged, for a failing test's message.
    QString LogTail(Side side, int lines = 30) const;

private:
    struct Instance
    {
        QString name;
        QString home;
        QString folder;
        QString log;
        QString deviceId;
        quint16 guiPort = 0;
        quint16 listenPort = 0;
        std::unique_ptr<QProcess> process;
    };

    QString Run(const QStringList& arguments, QByteArray* output = nullptr) const;
    QString WriteConfig(Side side) const;
    QString Rest(Side side, const QByteArray& verb, const QString& pathAndQuery,
                 QJsonObject* answer = nullptr);
    QString WaitAnswering(Side side, int timeoutMs);
    QString WaitConnected(bool connected, int timeoutMs);

    QString root;
    QString program;
    QByteArray apiKey;
    std::array<Instance, 2> instances;
    QNetworkAccessManager net;
};

} // namespace TestSupport
