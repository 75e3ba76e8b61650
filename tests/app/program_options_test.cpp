// The command line: driver library, simulated analyzer, bus trace, the
// screen options, and the combinations that are refused.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

#include "app/program_options.h"

class ProgramOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<bool>("refused");

    QTest::newRow("defaults") << QStringList{} << "libgpib.so.0"
                              << "" << false;
    QTest::newRow("simulate") << QStringList{"--simulate"} << "here/bin/libgpib-sim.so"
                              << "" << false;
    QTest::newRow("driver") << QStringList{"--driver", "vendor/libni4882.so"}
                            << "vendor/libni4882.so"
                            << "" << false;
    QTest::newRow("driver=") << QStringList{"--driver=libother.so"} << "libother.so"
                             << "" << false;
    QTest::newRow("trace") << QStringList{"--simulate", "--trace", "bus.txt"}
                           << "here/bin/libgpib-sim.so"
                           << "bus.txt" << false;
    QTest::newRow("simulate and driver") << QStringList{"--simulate", "--driver", "x.so"} << ""
                                         << "" << true;
    QTest::newRow("empty driver") << QStringList{"--driver", ""} << ""
                                  << "" << true;
    QTest::newRow("empty trace") << QStringList{"--trace="} << ""
                                 << "" << true;
  }
  void options() {
    QFETCH(QStringList, args);
    QFETCH(QString, driver);
    QFETCH(QString, trace);
    QFETCH(bool, refused);

    QCommandLineParser parser;
    maskcheck::AddProgramOptions(parser);
    QVERIFY2(parser.parse(QStringList{"maskcheck"} + args), qPrintable(parser.errorText()));
    QString error;
    const auto options = maskcheck::ReadProgramOptions(parser, "here/bin", error);
    QCOMPARE(!options.has_value(), refused);
    QCOMPARE(error.isEmpty(), !refused);
    if (options) {
      QCOMPARE(options->driver_library, driver);
      QCOMPARE(options->trace_file, trace);
    }
  }

  void screenOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("no_screen");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<bool>("refused");

    QTest::newRow("screen shown") << QStringList{"--simulate"} << false << "" << false;
    QTest::newRow("no screen") << QStringList{"--simulate", "--no-screen"} << true << "" << false;
    QTest::newRow("screenshot") << QStringList{"--simulate", "--screenshot", "run.png"} << false
                                << "run.png" << false;
    QTest::newRow("screenshot without window")
        << QStringList{"--no-screen", "--screenshot=s.png"} << true << "s.png" << false;
    QTest::newRow("empty screenshot") << QStringList{"--screenshot="} << false << "" << true;
  }
  void screenOptions() {
    QFETCH(QStringList, args);
    QFETCH(bool, no_screen);
    QFETCH(QString, screenshot);
    QFETCH(bool, refused);

    QCommandLineParser parser;
    maskcheck::AddProgramOptions(parser);
    QVERIFY2(parser.parse(QStringList{"maskcheck"} + args), qPrintable(parser.errorText()));
    QString error;
    const auto options = maskcheck::ReadProgramOptions(parser, "here/bin", error);
    QCOMPARE(!options.has_value(), refused);
    if (options) {
      QCOMPARE(options->no_screen, no_screen);
      QCOMPARE(options->screenshot_file, screenshot);
    } else {
      QVERIFY(error.contains("--screenshot"));
    }
  }

  // A bare name that is a file in the working folder is that file; other
  // bare names are left to the loader's search.
  void driverNameOfAFileHere() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile file(QStringLiteral("libhere.so"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (const auto& [given, loaded] :
         {std::pair{"libhere.so", "./libhere.so"}, std::pair{"libelsewhere.so", "libelsewhere.so"},
          std::pair{"sub/libhere.so", "sub/libhere.so"}}) {
      QCommandLineParser parser;
      maskcheck::AddProgramOptions(parser);
      QVERIFY(parser.parse({"maskcheck", "--driver", given}));
      QString error;
      const auto options = maskcheck::ReadProgramOptions(parser, "here/bin", error);
      QVERIFY(options.has_value());
      QCOMPARE(options->driver_library, QString::fromLatin1(loaded));
    }
    QVERIFY(QDir::setCurrent(previous));
  }

  // The trace may not be the loaded library: the same file by any name is
  // caught, and so is one path of a file that does not exist yet.
  void sameFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString lib = dir.filePath(QStringLiteral("libgpib-sim.so"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    for (const QString& path : {lib, other}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString link = dir.filePath(QStringLiteral("link.so"));
    QVERIFY(QFile::link(lib, link));
    QVERIFY(maskcheck::NamesTheSameFile(lib, lib));
    QVERIFY(maskcheck::NamesTheSameFile(dir.path() + QStringLiteral("/./libgpib-sim.so"), lib));
    QVERIFY(maskcheck::NamesTheSameFile(link, lib));
    QVERIFY(!maskcheck::NamesTheSameFile(other, lib));
    QVERIFY(!maskcheck::NamesTheSameFile(dir.filePath(QStringLiteral("new.txt")), lib));
    QVERIFY(maskcheck::NamesTheSameFile(dir.filePath(QStringLiteral("new.txt")),
                                        dir.path() + QStringLiteral("/sub/../new.txt")));
    QVERIFY(!maskcheck::NamesTheSameFile(dir.filePath(QStringLiteral("new.txt")),
                                         dir.filePath(QStringLiteral("new2.txt"))));
  }

  void helpAndVersion() {
    QCommandLineParser parser;
    maskcheck::AddProgramOptions(parser);
    QVERIFY(parser.parse({"maskcheck", "--help", "--version"}));
    QVERIFY(parser.isSet("help"));
    QVERIFY(parser.isSet("version"));
  }

  void adapter_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("refused");

    QTest::newRow("none") << QStringList{} << "" << false;
    QTest::newRow("serial") << QStringList{"--adapter", "/dev/ttyUSB0"} << "/dev/ttyUSB0" << false;
    QTest::newRow("tcp") << QStringList{"--adapter=192.168.1.5:1234", "--trace", "t.txt"}
                         << "192.168.1.5:1234" << false;
    QTest::newRow("with simulate")
        << QStringList{"--adapter", "/dev/ttyACM0", "--simulate"} << "" << true;
    QTest::newRow("with driver") << QStringList{"--driver", "x.so", "--adapter", "/dev/ttyACM0"}
                                 << "" << true;
    QTest::newRow("empty") << QStringList{"--adapter", ""} << "" << true;
  }
  void adapter() {
    QFETCH(QStringList, args);
    QFETCH(QString, port);
    QFETCH(bool, refused);

    QCommandLineParser parser;
    maskcheck::AddProgramOptions(parser);
    QVERIFY2(parser.parse(QStringList{"maskcheck"} + args), qPrintable(parser.errorText()));
    QString error;
    const auto options = maskcheck::ReadProgramOptions(parser, "here/bin", error);
    QCOMPARE(!options.has_value(), refused);
    QCOMPARE(error.isEmpty(), !refused);
    if (options) QCOMPARE(options->adapter_port, port);
  }

  void unknownOption() {
    QCommandLineParser parser;
    maskcheck::AddProgramOptions(parser);
    QVERIFY(!parser.parse({"maskcheck", "--simulated"}));
  }
};

QTEST_MAIN(ProgramOptionsTest)
#include "program_options_test.moc"
