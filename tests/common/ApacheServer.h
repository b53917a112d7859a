#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's Apache with mod_dav on a loopback port, for the tests of the WebDAV remote: a folder
// of its own holds the generated configuration, the served folder, the lock database, the
// password file of one Basic-auth user and the logs. Run as root, its workers take the user
// "daemon", which is given the folder. Stopped (always) when the object goes.
class ApacheServer
{
public:
    ApacheServer();
    ~ApacheServer();
    ApacheServer(const ApacheServer&) = delete;
    ApacheServer& operator=(const ApacheServer&) = delete;

    static QString Program();
    static bool Installed();

    // Starts the server (on the port of its first start, when started again) and waits until it
    // answers; false, with the reason in Error(), when it does not.
    bool Start();
    void Stop();
    bool Running() const { return process.state() != QProcess::NotRunning; }
    const QString& Error() const { return error; }

    quint16 Port() const { return port; }
    // http://127.0.0.1:PORT/NAME (https with tls)
    QString Url(const QString& name) const;
    // The file behind Url(name) on the disk.
    QString FilePath(const QString& name) const;
    // What the server was asked and answered, a line each: "PUT /NAME [If-Match: …]
    // [If-None-Match: …] -> 412".
    QStringList Requests() const;
    // Gives the served files to the server's user (after a test wrote one itself).
    void HandOver() const;

    // Serves https with a certificate it signed itself (made by openssl at the first start).
    bool tls = false;
    QString user = QStringLiteral("alice");
    QString password = QStringLiteral("open sesame");

private:
    bool WriteConfig();
    bool MakeCertificate();

    QTemporaryDir folder;
    QProcess process;
    quint16 port = 0;
    QString error;
};
