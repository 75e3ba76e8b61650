// TextBoxLog: insertion at the caret of the log box, selections replaced,
// CR LF as line breaks.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <string>

#include "text_box_log.h"

using maskcheck::TextBoxLog;

class TextBoxLogTest : public QObject {
  Q_OBJECT

 private slots:
  void insert_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("anchor");    // selection start (or caret)
    QTest::addColumn<int>("position");  // caret
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");

    QTest::newRow("header into empty box")
        << "" << 0 << 0 << QStringList{"\r\nTransmit Spectrum Mask check  d  t\r\n"}
        << "\nTransmit Spectrum Mask check  d  t\n"
        << 36;
    QTest::newRow("lines follow each other")
        << "" << 0 << 0
        << QStringList{"\r\nH\r\n", " 1 times        Pass\r\n", " 2 times        Fail\r\n"}
        << "\nH\n 1 times        Pass\n 2 times        Fail\n"
        << 45;
    QTest::newRow("at a caret the operator moved")
        << "old\nnotes" << 4 << 4 << QStringList{" 1 times        Pass\r\n"}
        << "old\n 1 times        Pass\nnotes" << 25;
    QTest::newRow("replacing a selection")
        << "keep DROP keep" << 5 << 9 << QStringList{"new"} << "keep new keep" << 8;
    QTest::newRow("selection made backwards")
        << "keep DROP keep" << 9 << 5 << QStringList{"x\r\n"} << "keep x\n keep" << 7;
    QTest::newRow("behind existing text")
        << "earlier run" << 11 << 11 << QStringList{"\r\nH\r\n"} << "earlier run\nH\n"
        << 14;
  }
  void insert() {
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, inserts);
    QFETCH(QString, after);
    QFETCH(int, caret);

    QPlainTextEdit box;
    box.setPlainText(before);
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);

    TextBoxLog log(box);
    for (const QString& text : inserts) log.Insert(text.toStdString());

    QCOMPARE(box.toPlainText(), after);
    QCOMPARE(box.textCursor().position(), caret);
    QVERIFY(!box.textCursor().hasSelection());
  }

  // Each CR LF starts a new line (a new block), so the log has one line a
  // pass.
  void lineBreaks() {
    QPlainTextEdit box;
    TextBoxLog log(box);
    log.Insert("\r\nH\r\n");
    log.Insert(" 1 times        Pass\r\n");
    QCOMPARE(box.blockCount(), 4);
    QCOMPARE(box.document()->findBlockByNumber(2).text(), QStringLiteral(" 1 times        Pass"));
  }

  // The caret is scrolled into view as lines come in.
  void followsTheCaret() {
    QPlainTextEdit box;
    box.resize(200, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TextBoxLog log(box);
    for (int k = 1; k <= 40; ++k) log.Insert(" " + std::to_string(k) + " times        Pass\r\n");
    QVERIFY(box.verticalScrollBar()->value() > 0);
    QVERIFY(box.viewport()->rect().contains(box.cursorRect()));
  }
};

QTEST_MAIN(TextBoxLogTest)
#include "text_box_log_test.moc"
