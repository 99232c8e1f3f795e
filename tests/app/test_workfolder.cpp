// The working folder: command-line paths, the own folder's first start, the demo office, the about
// box's database line and the manual (its HTML conversion and its window).
#include "app/workfolder.h"
#include "tests/app/harness.h"
#include "data/creation.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/pgbackend.h"
#include "data/settings.h"
#include "demo/office.h"
#include "tests/pg/serverdb.h"
#include "ui/shell/about.h"
#include "ui/shell/manual.h"
#include "ui/shell/photo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {
QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
void write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QString scalar(const QString& location, const QString& sql)
{
    Database db;
    QString error;
    if (!db.open(location, &error))
        return S("open: ") + error;
    QSqlQuery q = db.run(sql);
    return q.next() ? q.value(0).toString() : QString();
}
}  // namespace

class TestWorkFolder : public QObject {
    Q_OBJECT

    QString oldCwd;
    QTemporaryDir dir;

private Q_SLOTS:
    void init()
    {
        oldCwd = QDir::currentPath();
        Paths::setDatabase(QString());
    }
    void cleanup()
    {
        QDir::setCurrent(oldCwd);
        Paths::setDatabase(QString());
    }

    void commandLinePathsAreTheShells()
    {
        QCOMPARE(WorkFolder::fromCommandLine(S("x.db"), S("/home/clerk/office")), S("/home/clerk/office/x.db"));
        QCOMPARE(WorkFolder::fromCommandLine(S("../备份/qczl.db"), S("/home/clerk/office")), S("/home/clerk/备份/qczl.db"));
        QCOMPARE(WorkFolder::fromCommandLine(S("/srv/qczl.db"), S("/home/clerk")), S("/srv/qczl.db"));
        QCOMPARE(WorkFolder::fromCommandLine(S("postgresql://clerk:secret@server/qczl"), S("/home/clerk")),
                 S("postgresql://clerk:secret@server/qczl"));
        QCOMPARE(WorkFolder::fromCommandLine(QString(), S("/home/clerk")), QString());
        // The own folder follows the desktop's data location, whatever the process calls itself.
        QVERIFY(WorkFolder::own().endsWith(S("/velmira")));
        QCOMPARE(WorkFolder::demo(), WorkFolder::own() + S("/demo"));
    }

    void firstStartCreatesTheDatabaseOnceAndNeverOverAnother()
    {
        const QString work = dir.filePath(S("新目录/velmira"));
        QString error;
        QVERIFY2(WorkFolder::enter(work, &error), qPrintable(error));
        QCOMPARE(QDir::currentPath(), work);
        QVERIFY2(WorkFolder::prepareFirstStart(&error), qPrintable(error));
        const QString db = QDir(work).filePath(S("data/qczl.db"));
        QVERIFY(QFile::exists(db));
        QVERIFY(QDir(work).exists(S("jpg")) && QDir(work).exists(S("templates")));
        QCOMPARE(QDir(work).entryList({S("*.new*")}, QDir::Files, QDir::Name), QStringList{});
        // The default rows: the start-up connection finds its operator and company row.
        QCOMPARE(scalar(db, S("select 姓名 from 权限表")), S("管理员"));
        TDm1 dm;
        QVERIFY2(dm.connect(Paths::databaseFile(), &error), qPrintable(error));
        dm.disconnect();

        // The second start keeps the office's data.
        {
            Database d;
            QVERIFY(d.open(db));
            d.execute(S("update 公司信息 set 公司名称=?"), {S("金陵租车")});
        }
        QVERIFY(WorkFolder::prepareFirstStart(&error));
        QCOMPARE(scalar(db, S("select 公司名称 from 公司信息")), S("金陵租车"));

        // A database that cannot be opened stays as it is: the start-up says so instead.
        write(db, "not a database");
        QVERIFY(WorkFolder::prepareFirstStart(&error));
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a database"));
        QVERIFY(!dm.connect(Paths::databaseFile(), &error));

        // A first start cut short left only the partial file: it is made again, whole.
        QVERIFY(QFile::remove(db));
        write(db + S(".new"), "half a database");
        QVERIFY2(WorkFolder::prepareFirstStart(&error), qPrintable(error));
        QCOMPARE(scalar(db, S("select 姓名 from 权限表")), S("管理员"));
        QVERIFY(!QFile::exists(db + S(".new")));
    }

    void aNamedDatabaseIsNeverCreatedAtFirstStart()
    {
        QTemporaryDir work;
        QString error;
        QVERIFY(WorkFolder::enter(work.path(), &error));
        // connection.ini names another database (in a server run a server database, else a file).
        const QString named = ServerDb::location(work, S("office/main.db"));
        if (named.isEmpty())
            QSKIP("no server database could be made");
        write(work.filePath(S("data/connection.ini")), "[database]\nlocation=" + named.toUtf8() + "\n");
        QVERIFY(WorkFolder::prepareFirstStart(&error));
        QVERIFY(!QFile::exists(work.filePath(S("data/qczl.db"))));
        QVERIFY(!QFile::exists(work.filePath(S("office/main.db"))));
        // So is the one given on the command line.
        QFile::remove(work.filePath(S("data/connection.ini")));
        Paths::setDatabase(work.filePath(S("given.db")));
        QVERIFY(WorkFolder::prepareFirstStart(&error));
        QVERIFY(!QFile::exists(work.filePath(S("given.db"))));
        QVERIFY(!QFile::exists(work.filePath(S("data/qczl.db"))));
    }

    void aFolderThatCannotBeMadeIsSaid()
    {
        write(dir.filePath(S("plain")), "a file, not a folder");
        QString error;
        QVERIFY(!WorkFolder::enter(dir.filePath(S("plain/velmira")), &error));
        QVERIFY2(error.startsWith(S("不能进入工作目录")), qPrintable(error));
    }

    void demoOfficeHasAPhotoForEveryRowAndIsReused()
    {
        const QString demo = dir.filePath(S("demo"));
        QString error;
        QVERIFY2(WorkFolder::prepareDemo(demo, &error), qPrintable(error));
        QCOMPARE(QDir::currentPath(), demo);
        const QString db = QDir(demo).filePath(S("data/qczl.db"));
        QCOMPARE(scalar(db, S("select count(*) from 汽车档案")), QString::number(DemoOffice::Small.vehicles));
        // Every photo a row names is a JPEG the photo panels can show.
        Database d;
        QVERIFY(d.open(db));
        int photos = 0;
        for (const QString& sql : {S("select 汽车照片 from 汽车档案"), S("select 客户照片 from 客户登记表")}) {
            QSqlQuery q = d.run(sql);
            while (q.next()) {
                const Photo p = readPhoto(photoPath(q.value(0).toString()));
                QVERIFY2(p.status == PhotoStatus::Ok, qPrintable(q.value(0).toString()));
                ++photos;
            }
        }
        QCOMPARE(photos, DemoOffice::Small.vehicles + DemoOffice::Small.customers);
        const QImage car = readPhoto(photoPath(S("苏A10000.jpg"))).image;
        QVERIFY(car.width() > car.height());

        // Started again, the office is the one the clerk left.
        d.execute(S("delete from 汽车档案 where 车牌号=?"), {S("苏A10000")});
        d.close();
        QVERIFY(WorkFolder::prepareDemo(demo, &error));
        QCOMPARE(scalar(db, S("select count(*) from 汽车档案")), QString::number(DemoOffice::Small.vehicles - 1));
    }

    void photosComeFromTheRowsOnEitherEngine()
    {
        QTemporaryDir work;
        const QString location = ServerDb::location(work);
        if (location.isEmpty())
            QSKIP("no server database could be made");
        QString error;
        QVERIFY2(DemoOffice::create(location, DemoOffice::Small, QDate(2026, 3, 1), &error), qPrintable(error));
        const QString jpg = work.filePath(S("jpg"));
        QCOMPARE(DemoOffice::writePhotos(location, jpg, &error), DemoOffice::Small.vehicles + DemoOffice::Small.customers);
        // A photo already there is the office's own and stays.
        write(QDir(jpg).filePath(S("KH000001.jpg")), "ours");
        QFile::remove(QDir(jpg).filePath(S("KH000002.jpg")));
        QCOMPARE(DemoOffice::writePhotos(location, jpg, &error), 1);
        QCOMPARE(QFileInfo(QDir(jpg).filePath(S("KH000001.jpg"))).size(), 4);
        // The same office every time: a second one over the first is refused, not mixed in.
        QVERIFY(!DemoOffice::create(location, DemoOffice::Small, QDate(2026, 3, 1), &error));
        QCOMPARE(scalar(location, S("select count(*) from 客户登记表")), QString::number(DemoOffice::Small.customers));
    }

    void aboutBoxNamesTheDatabaseWithoutItsPassword()
    {
        Tform_About about;
        const QSize plain = about.size();
        QVERIFY(about.Database->isHidden());
        about.showDatabase(S("postgresql://clerk:secret@server:5433/qczl"));
        QVERIFY(!about.Database->isHidden());
        QVERIFY(about.Database->text().startsWith(S("数据库：")));
        QVERIFY(!about.Database->text().contains(S("secret")) && !about.Database->toolTip().contains(S("secret")));
        QVERIFY(about.Database->toolTip().contains(S("server")));
        QVERIFY(about.height() > plain.height());
        about.showDatabase(S("/home/clerk/.local/share/velmira/data/qczl.db"));
        QCOMPARE(about.Database->toolTip(), S("/home/clerk/.local/share/velmira/data/qczl.db"));
    }

    void aboutBoxFromTheMenuNamesTheOpenDatabase()
    {
        Harness h;
        TForm_main* w = h.start();
        registerShellWindows();
        QString line;
        h.onWindow = [&](QDialog* d) {
            if (auto* about = qobject_cast<Tform_About*>(d))
                line = about->Database->toolTip();
        };
        w->runCommand(S("N32"));
        QCOMPARE(line,
                 PgLocation::isServer(h.location()) ? PgLocation::display(h.location()) : QDir::toNativeSeparators(h.location()));
    }

    void manualIsConvertedWithItsLinksAndPictures()
    {
        QTemporaryDir src, out;
        write(src.filePath(S("index.md")),
              S("# 用户手册\n\n见[日常业务](daily.md#结算)和[网站](https://www.velmira.example/a.md)。\n\n![主窗口](images/main.png)\n")
                  .toUtf8());
        write(src.filePath(S("daily.md")), S("# 日常业务\n\n返回[目录](index.md)。\n").toUtf8());
        QImage pic(8, 8, QImage::Format_RGB32);
        pic.fill(Qt::blue);
        QDir().mkpath(src.filePath(S("images")));
        QVERIFY(pic.save(src.filePath(S("images/main.png"))));
        write(out.filePath(S("stale.html")), "a page of a removed chapter");

        QProcess tool;
        tool.start(S(VEL_MANUAL_TOOL), {src.path(), out.path()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QFile index(out.filePath(S("index.html")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());
        QVERIFY(html.contains(S("<title>用户手册</title>")));
        QVERIFY2(html.contains(S("href=\"daily.html#")), qPrintable(html));
        QVERIFY(html.contains(S("href=\"https://www.velmira.example/a.md\"")));
        QVERIFY(html.contains(S("src=\"images/main.png\"")));
        QVERIFY(QFile::exists(out.filePath(S("daily.html"))));
        QVERIFY(!QImage(out.filePath(S("images/main.png"))).isNull());
        QVERIFY(!QFile::exists(out.filePath(S("stale.html"))));
        QVERIFY(!QFile::exists(out.filePath(S("index.md"))));
    }

    void manualWindowFollowsTheChapters()
    {
        // Installed beside the program, the HTML is found first; else the sources' Markdown.
        QTemporaryDir install;
        QDir(install.path()).mkpath(S("bin"));
        QCOMPARE(Manual::indexFile(install.filePath(S("bin"))), QDir::cleanPath(S(VEL_SOURCE_MANUAL "/index.md")));
        write(install.filePath(S("share/velmira/manual/index.html")), "<html><body>手册</body></html>");
        QCOMPARE(Manual::indexFile(install.filePath(S("bin"))), install.filePath(S("share/velmira/manual/index.html")));

        QTemporaryDir src;
        write(src.filePath(S("index.md")), S("# 用户手册\n\n[日常业务](daily.md)\n").toUtf8());
        write(src.filePath(S("daily.md")), S("# 日常业务\n\n合同从预订到结算。\n").toUtf8());
        ManualWindow w(src.filePath(S("index.md")), nullptr);
        QCOMPARE(w.windowTitle(), S("用户手册"));
        QVERIFY(!w.backButton->isEnabled());
        // A chapter link is followed inside the window, rendered from its Markdown.
        w.browser->setSource(w.browser->source().resolved(QUrl(S("daily.md"))));
        QVERIFY(w.browser->toPlainText().contains(S("合同从预订到结算")));
        QCOMPARE(w.windowTitle(), S("用户手册 - 日常业务"));
        QVERIFY(w.backButton->isEnabled());
        w.homeButton->click();
        QVERIFY(w.browser->toPlainText().contains(S("日常业务")));
        QVERIFY(!w.browser->toPlainText().contains(S("合同从预订到结算")));
    }

    void manualOpensFromTheHelpMenuOnce()
    {
        Harness h;
        TForm_main* w = h.start();
        const auto windows = [] {
            QList<ManualWindow*> found;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<ManualWindow*>(t); m && m->isVisible())
                    found << m;
            return found;
        };
        w->runCommand(S("N66"));
        QCOMPARE(windows().size(), 1);
        QVERIFY(h.msg.shown().isEmpty());
        // The sources' manual, read from its Markdown (the program is not installed here).
        QCOMPARE(windows().first()->browser->source().toLocalFile(), QDir::cleanPath(S(VEL_SOURCE_MANUAL "/index.md")));
        QVERIFY(!windows().first()->browser->toPlainText().isEmpty());
        w->runCommand(S("N66"));
        QCOMPARE(windows().size(), 1);
        windows().first()->close();
        QTRY_COMPARE(windows().size(), 0);
    }
};

QTEST_MAIN(TestWorkFolder)
#include "test_workfolder.moc"
