#pragma once
// The PostgreSQL backend and the form of its connection setting:
// postgresql://user[:password]@host[:port]/database, or ?host=/socket/folder for a local socket.
#include <QString>
#include <functional>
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

class QSqlDatabase;
class QByteArray;

// Bulk reads and writes straight on a server connection, past the driver's value objects: the
// statistics read tens of thousands of rows and write as many into their scratch table. Each
// answers false with an empty error where db is no server connection (or one busy with a result
// the driver is reading): the caller then takes the driver's way.
namespace PgDirect {

// One row of a result: each cell's text as the server sends it, null for a null.
using RowCells = std::function<void(const char* const* cells, const int* lengths)>;
// Every row of a native select, in its order.
bool eachRow(QSqlDatabase& db, const QString& sql, const RowCells& row, QString* error);
// COPY table (columns) FROM STDIN in the binary format: more(out) appends the next tuples to out
// (each its field count, then each field's length and bytes in the server's own form) and says
// whether any are left; what it appends is sent as it grows, so the server stores the first rows
// while later ones are still being made. The header and the trailer are written here; rows (-1
// where not known) only goes to the trace.
bool copyBinary(QSqlDatabase& db, const QString& table, const QStringList& columns, qsizetype rows,
                const std::function<bool(QByteArray&)>& more, QString* error);
// The same rows through COPY (select) TO STDOUT in the binary form, each handed on as it arrives
// while the server is still making the next ones (a select's result comes whole): each cell in
// the server's own binary form of its type (a text's UTF-8 bytes, a numeric's base-10000 digits).
bool eachCopiedBinaryRow(QSqlDatabase& db, const QString& sql, const RowCells& row, QString* error);

}  // namespace PgDirect
