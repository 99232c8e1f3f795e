#pragma once
// The PostgreSQL backend and the form of its connection setting:
// postgresql://user[:password]@host[:port]/database, or ?host=/socket/folder for a local socket.
#include <QString>
#include <memory>

class SqlBackend;

struct PgLocation {
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString database;

    // Whether a database location names a server database rather than a file.
    static bool isServer(const QString& location);
    static bool parse(const QString& location, PgLocation* out, QString* error);
    // The location for messages, without its password.
    static QString display(const QString& location);
};

std::unique_ptr<SqlBackend> makePgBackend();
