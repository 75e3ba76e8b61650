// TextBoxLog: insertion at the caret of the log box, a selection kept with
// the text going in behind it, CR LF as line breaks.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <string>

#include "gui/text_box_log.h"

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
    QTest::addColumn<int>("anchor_after");  // equal to caret_after when nothing is selected
    QTest::addColumn<int>("caret_after");

    QTest::newRow("header into empty box")
        << "" << 0 << 0 << QStringList{"\r\nTransmit Spectrum Mask check  d  t\r\n"}
        << "\nTransmit Spectrum Mask check  d  t\n"
        << 36 << 36;
    QTest::newRow("lines follow each other")
        << "" << 0 << 0
        << QStringList{"\r\nH\r\n", " 1 times        Pass\r\n", " 2 times        Fail\r\n"}
        << "\nH\n 1 times        Pass\n 2 times        Fail\n"
        << 45 << 45;
    QTest::newRow("at a caret the operator moved")
        << "old\nnotes" << 4 << 4 << QStringList{" 1 times        Pass\r\n"}
        << "old\n 1 times        Pass\nnotes" << 25 << 25;
    QTest::newRow("behind existing text")
        << "earlier run" << 11 << 11 << QStringList{"\r\nH\r\n"} << "earlier run\nH\n"
        << 14 << 14;
    // A selection is never replaced: the text goes in at its end and the
    // selection stays as the operator made it.
    QTest::newRow("behind a selection") << "keep SELECTED keep" << 5 << 13 << QStringList{"new"}
                                        << "keep SELECTEDnew keep" << 5 << 13;
    QTest::newRow("behind a selection made backwards")
        << "keep SELECTED keep" << 13 << 5 << QStringList{"x\r\n"} << "keep SELECTEDx\n keep" << 13
        << 5;
    QTest::newRow("whole log selected, lines keep their order")
        << "\nH\n 1 times        Pass\n"
        << 0 << 24 << QStringList{" 2 times        Pass\r\n", " 3 times        Fail\r\n"}
        << "\nH\n 1 times        Pass\n 2 times        Pass\n 3 times        Fail\n"
        << 0 << 24;
    QTest::newRow("whole log selected backwards")
        << "\nH\n 1 times        Pass\n"
        << 24 << 0 << QStringList{" 2 times        Pass\r\n", " 3 times        Fail\r\n"}
        << "\nH\n 1 times        Pass\n 2 times        Pass\n 3 times        Fail\n"
        << 24 << 0;
    QTest::newRow("selection in the middle, lines keep their order")
        << "\nH\n 1 times        Pass\nnotes" << 4 << 11 << QStringList{"a\r\n", "b\r\n", "c\r\n"}
        << "\nH\n 1 timesa\nb\nc\n        Pass\nnotes" << 4 << 11;
  }
  void insert() {
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, inserts);
    QFETCH(QString, after);
    QFETCH(int, anchor_after);
    QFETCH(int, caret_after);

    QPlainTextEdit box;
    box.setPlainText(before);
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);

    TextBoxLog log(box);
    for (const QString& text : inserts) log.Insert(text.toStdString());

    QCOMPARE(box.toPlainText(), after);
    QCOMPARE(box.textCursor().anchor(), anchor_after);
    QCOMPARE(box.textCursor().position(), caret_after);
  }

  // Once the operator selects something else, or drops the selection, the
  // next text goes behind the new selection or at the caret.
  void selectionChangedBetweenInserts() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("one\ntwo\n"));
    TextBoxLog log(box);
    auto select = [&box](int anchor, int position) {
      QTextCursor cursor(box.document());
      cursor.setPosition(anchor);
      cursor.setPosition(position, QTextCursor::KeepAnchor);
      box.setTextCursor(cursor);
    };
    select(0, 3);  // "one"
    log.Insert("A\r\n");
    log.Insert("B\r\n");
    QCOMPARE(box.toPlainText(), QStringLiteral("oneA\nB\n\ntwo\n"));
    select(8, 11);  // "two"
    log.Insert("C");
    QCOMPARE(box.toPlainText(), QStringLiteral("oneA\nB\n\ntwoC\n"));
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("two"));
    select(0, 0);
    log.Insert("D");
    log.Insert("E");
    QCOMPARE(box.toPlainText(), QStringLiteral("DEoneA\nB\n\ntwoC\n"));
    QCOMPARE(box.textCursor().position(), 2);
    select(0, 5);  // "DEone", the same ends as no earlier selection
    log.Insert("F");
    QCOMPARE(box.toPlainText(), QStringLiteral("DEoneFA\nB\n\ntwoC\n"));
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
