/*
 * Checks reading a password from a file and looking one up in the keyring. File contents come from
 * a table of raw bytes, written to a temporary folder and read back; failures must carry a message
 * that starts with the path. The keyring test needs no stored entry, as it asks for a user that
 * was just made up.
 */
#include "common/TestSupport.h"
#include "core/remote/Credentials.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsThePasswordFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");
        QTest::newRow("one line") << QByteArray("s3cret") << "s3cret";
        QTest::newRow("LF") << QByteArray("s3cret\nsecond line") << "s3cret";
        QTest::newRow("CR LF") << QByteArray("s3cret\r\n") << "s3cret";
        // Only the line ending is cut off; trimming blanks would change the password.
        QTest::newRow("blanks are the password's") << QByteArray(" a b \n") << " a b ";
        QTest::newRow("UTF-8") << QByteArray("p\xC3\xA4ss\n") << QString::fromUtf8("p\xC3\xA4ss");
        // An empty expected password marks a row where reading must fail, as does the next one.
        QTest::newRow("empty") << QByteArray("") << "";
        QTest::newRow("empty first line") << QByteArray("\nlater") << "";
    }
    void readsThePasswordFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pw"));
        TestSupport::WriteAll(path, bytes.toStdString());
        // Differs from each expected password, so a success that leaves the argument unwritten
        // fails the comparison.
        QString read = QStringLiteral("unchanged");
        const Status status = Credentials::ReadPasswordFile(path, read);
        QCOMPARE(status.ok(), !password.isEmpty());
        if (status)
            QCOMPARE(read, password);
        else
            QVERIFY2(status.message().startsWith(path), qPrintable(status.message()));
    }

    void aMissingPasswordFileIsAnError()
    {
        QString read;
        const Status status =
            Credentials::ReadPasswordFile(QStringLiteral("/nonexistent/pw"), read);
        QVERIFY(!status);
        QVERIFY(status.message().startsWith(QStringLiteral("/nonexistent/pw: ")));
    }

    // A user the keyring never saw has no password there, whether a keyring answers or not.
    void anUnknownUserHasNoKeptPassword()
    {
        const QUrl url(QStringLiteral("https://dav.example.org:8443/links.zdd"));
        const QString user = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The key holds user, host and port; the scheme and the path do not appear in it.
        QCOMPARE(Credentials::KeyringKey(url, user),
                 user + QStringLiteral("@dav.example.org:8443"));
        QString why;
        QCOMPARE(Credentials::Load(url, user, &why), std::nullopt);
        // Finding nothing must come with a reason.
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
