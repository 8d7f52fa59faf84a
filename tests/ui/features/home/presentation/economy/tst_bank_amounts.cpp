/*
 * Checks the arithmetic behind the bank dialogs: the silver that can move each way, the most the
 * amount editor takes, and the free storage. amounts() runs once for each row of amounts_data()
 * with a bank state and no character, while withoutBankState() covers the character's silver as a
 * fallback and the storage room. Several inputs sit at the ends of the 64-bit range, where a plain
 * subtraction would overflow.
 */
#include "features/home/presentation/economy/bank_amounts.h"

#include <QTest>

#include <limits>

using namespace ov;

class TestBankAmounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amounts_data();
    void amounts();
    void withoutBankState();
};

void TestBankAmounts::amounts_data()
{
    // Two inputs, then three expected results. Rows must stream in this order and as std::int64_t,
    // the type QFETCH asks for.
    QTest::addColumn<std::int64_t>("wallet");
    QTest::addColumn<std::int64_t>("balance");
    QTest::addColumn<std::int64_t>("depositable");
    QTest::addColumn<std::int64_t>("withdrawable");
    QTest::addColumn<std::int64_t>("editorMaximum");

    constexpr std::int64_t limit = BankAmounts::kLimit;
    constexpr std::int64_t editor = BankAmounts::kEditorLimit;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The editor's maximum is the larger movable amount, here max(1000, 50) = 1000.
    QTest::newRow("ordinary") << std::int64_t(1000) << std::int64_t(50) << std::int64_t(1000) << std::int64_t(50)
                              << std::int64_t(1000);
    // Each side is held to the room the other has under the limit: min(5000, limit - (limit -
    // 1000)) = 1000 goes in, min(limit - 1000, limit - 5000) = limit - 5000 comes out.
    QTest::newRow("balance near the limit") << std::int64_t(5000) << limit - 1000 << std::int64_t(1000)
                                            << limit - 5000 << editor;
    // The movable amounts keep their full size; only the editor's maximum is capped.
    QTest::newRow("both beyond ten digits") << std::int64_t(20'000'000'000) << std::int64_t(30'000'000'000)
                                            << std::int64_t(20'000'000'000) << std::int64_t(30'000'000'000) << editor;
    QTest::newRow("nothing anywhere") << std::int64_t(0) << std::int64_t(0) << std::int64_t(0) << std::int64_t(0)
                                      << std::int64_t(0);
    QTest::newRow("negative wallet, smallest balance")
        << std::int64_t(-1'000'000'000'000'000'000) << min << std::int64_t(0) << std::int64_t(0) << std::int64_t(0);
    // A negative wallet widens the room for a withdrawal by its own size, and that room, not the
    // larger balance, is what can come out.
    QTest::newRow("negative wallet, largest balance")
        << std::int64_t(-1'000'000'000'000'000'000) << max << std::int64_t(0)
        << std::int64_t(1'009'000'000'000'000'000) << editor;
    // The room left under the limit saturates: a balance or a wallet at the
    // bottom of the range leaves all the other side movable, not nothing.
    QTest::newRow("smallest balance") << std::int64_t(1000) << min << std::int64_t(1000) << std::int64_t(0)
                                      << std::int64_t(1000);
    QTest::newRow("smallest wallet") << min << std::int64_t(1000) << std::int64_t(0) << std::int64_t(1000)
                                     << std::int64_t(1000);
}

void TestBankAmounts::amounts()
{
    QFETCH(std::int64_t, wallet);
    QFETCH(std::int64_t, balance);
    QFETCH(std::int64_t, depositable);
    QFETCH(std::int64_t, withdrawable);
    QFETCH(std::int64_t, editorMaximum);

    BankStateModel bank;
    bank.walletSilver = wallet;
    bank.bankSilver = balance;
    const BankAmounts amounts = bankAmountsFor(bank, nullptr);
    // The wallet is passed on as it is, negative values included; only the movable amounts stop at
    // zero.
    QCOMPARE(amounts.onHand, wallet);
    QCOMPARE(amounts.depositable, depositable);
    QCOMPARE(amounts.withdrawable, withdrawable);
    QCOMPARE(amounts.editorMaximum, editorMaximum);
}

void TestBankAmounts::withoutBankState()
{
    CharacterModel character;
    character.silver = 700;
    const BankAmounts amounts = bankAmountsFor(std::nullopt, &character);
    QCOMPARE(amounts.onHand, std::int64_t(700));
    QCOMPARE(amounts.balance, std::int64_t(0));
    QCOMPARE(amounts.freeStorage, std::int64_t(0));
    QCOMPARE(bankAmountsFor(std::nullopt, nullptr).onHand, std::int64_t(0));

    BankStateModel bank;
    bank.storageCapacity = 100;
    bank.storageUsedItems = 98;
    QCOMPARE(bankAmountsFor(bank, nullptr).freeStorage, std::int64_t(2));
    bank.storageUsedItems = 130;
    // 100 - 130 is negative and counts as no room.
    QCOMPARE(bankAmountsFor(bank, nullptr).freeStorage, std::int64_t(0));
    // At the ends of the range the free room saturates rather than wraps.
    bank.storageCapacity = std::numeric_limits<std::int64_t>::min();
    bank.storageUsedItems = 1;
    // Wrapping would turn the smallest value minus 1 into the largest, a full storage into a
    // nearly endless one.
    QCOMPARE(bankAmountsFor(bank, nullptr).freeStorage, std::int64_t(0));
    bank.storageCapacity = 100;
    bank.storageUsedItems = std::numeric_limits<std::int64_t>::min();
    QCOMPARE(bankAmountsFor(bank, nullptr).freeStorage, std::numeric_limits<std::int64_t>::max());
}

// No widgets are made here, so a run without a GUI application is enough.
QTEST_GUILESS_MAIN(TestBankAmounts)
#include "tst_bank_amounts.moc"
