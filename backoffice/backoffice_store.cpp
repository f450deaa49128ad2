/*
 * Keeps shops, staff, members, stamp grants, coupons and the stamps each coupon was made from in a
 * SQLite database. A call prepares a statement, binds its values and executes it; a failing
 * statement throws StoreError, while a row that is not found comes back as an empty optional or
 * list. open must succeed before the other calls, as it creates the tables and the named
 * connection that prepare looks up. The row methods start no transaction themselves: a caller that
 * needs several to hold together wraps them in transaction, which can be nested.
 */
#include "backoffice/backoffice_store.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// open writes this number into a new database and refuses a database that holds another one.
// Raising it therefore shuts out existing databases unless open also learns to convert them.
constexpr int schemaVersion = 1;

// Run in full at each open, which IF NOT EXISTS makes harmless; for the same reason, a column
// changed here does not reach a table that already exists. The constraints hold the stock rules:
// an order number gets one grant, and used_stp stays between 0 and req_stp, so setting 6 used on a
// grant of 5 fails. A row of coupon_sources says how many stamps of one grant went into one
// coupon.
const QStringList schema{
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS shops (shop_cd TEXT PRIMARY KEY, shop_nm TEXT NOT NULL, "
                   "brand_id TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS staff (user_sn INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "user_id TEXT NOT NULL UNIQUE, shop_cd TEXT NOT NULL REFERENCES shops(shop_cd), "
                   "password_hash TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS members (mbr_sn INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "hp TEXT NOT NULL UNIQUE, hp_last4 TEXT NOT NULL, join_type TEXT NOT NULL, "
                   "memo TEXT NOT NULL DEFAULT '', reg_dtime TEXT NOT NULL, reg_id TEXT NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS members_by_last4 ON members (hp_last4, hp)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS stamp_grants (idx INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "stp_conf_no TEXT UNIQUE, mbr_sn INTEGER NOT NULL REFERENCES members(mbr_sn), "
                   "ord_no TEXT NOT NULL UNIQUE, shop_cd TEXT NOT NULL, "
                   "req_stp INTEGER NOT NULL CHECK (req_stp > 0), "
                   "used_stp INTEGER NOT NULL DEFAULT 0 CHECK (used_stp >= 0 AND used_stp <= req_stp), "
                   "cncl_yn TEXT NOT NULL DEFAULT 'N' CHECK (cncl_yn IN ('N', 'Y')), "
                   "memo TEXT NOT NULL DEFAULT '', reg_dtime TEXT NOT NULL, reg_id TEXT NOT NULL, "
                   "mod_dtime TEXT NOT NULL DEFAULT '', mod_id TEXT NOT NULL DEFAULT '')"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS stamp_grants_by_member ON stamp_grants (mbr_sn, reg_dtime)"),
    // The few grants that still hold usable stamps, so counting them does not walk a long history.
    QStringLiteral(
        "CREATE INDEX IF NOT EXISTS stamp_grants_with_usable ON stamp_grants (mbr_sn, reg_dtime, idx) "
        "WHERE cncl_yn = 'N' AND used_stp < req_stp"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS coupons (cpn_sn INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "cpn_no TEXT UNIQUE, mbr_sn INTEGER NOT NULL REFERENCES members(mbr_sn), "
                   "cpn_base_sn TEXT NOT NULL, cpn_nm TEXT NOT NULL, guid_txt TEXT NOT NULL, "
                   "cpn_tp TEXT NOT NULL, dscnt_sct TEXT NOT NULL, dscnt_amt INTEGER NOT NULL, "
                   "aval_strt_dt TEXT NOT NULL, aval_end_dt TEXT NOT NULL, "
                   "cpn_stat TEXT NOT NULL CHECK (cpn_stat IN ('IF', 'UF', 'IC')), "
                   "reg_dtime TEXT NOT NULL, mod_dtime TEXT NOT NULL DEFAULT '', "
                   "trac_no TEXT NOT NULL DEFAULT '', trade_cnt INTEGER NOT NULL DEFAULT 0, "
                   "if_reg_id TEXT NOT NULL DEFAULT '', if_memo TEXT NOT NULL DEFAULT '', "
                   "ic_reg_id TEXT NOT NULL DEFAULT '', ic_memo TEXT NOT NULL DEFAULT '', "
                   "conf_no TEXT UNIQUE, conf_dtime TEXT NOT NULL DEFAULT '', use_ord_no TEXT UNIQUE, "
                   "use_shop_cd TEXT NOT NULL DEFAULT '')"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS coupons_by_member ON coupons (mbr_sn, reg_dtime)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS coupon_sources ("
                   "cpn_sn INTEGER NOT NULL REFERENCES coupons(cpn_sn), "
                   "idx INTEGER NOT NULL REFERENCES stamp_grants(idx), "
                   "stamps INTEGER NOT NULL CHECK (stamps > 0), PRIMARY KEY (cpn_sn, idx))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS coupon_sources_by_grant ON coupon_sources (idx)"),
};

// readGrant reads these by position, so the order here and the indexes there must change together:
// used_stp is the seventh name and is read as value(6).
const QString grantColumns = QStringLiteral(
    "idx, stp_conf_no, mbr_sn, ord_no, shop_cd, req_stp, used_stp, cncl_yn, memo, reg_dtime, reg_id, "
    "mod_dtime, mod_id");

// The same tie holds with readCoupon, from cpn_sn at 0 to use_shop_cd at 23. A new column also
// needs a place in bindCoupon and in the statements of insertCoupon and updateCoupon.
const QString couponColumns = QStringLiteral(
    "cpn_sn, cpn_no, mbr_sn, cpn_base_sn, cpn_nm, guid_txt, cpn_tp, dscnt_sct, dscnt_amt, aval_strt_dt, "
    "aval_end_dt, cpn_stat, reg_dtime, mod_dtime, trac_no, trade_cnt, if_reg_id, if_memo, ic_reg_id, "
    "ic_memo, "
    "conf_no, conf_dtime, use_ord_no, use_shop_cd");

// Leaves out hp_last4, which insertMember derives from hp and which serves the search alone.
const QString memberColumns = QStringLiteral("mbr_sn, hp, join_type, memo, reg_dtime, reg_id");

// The unique columns that stay empty for a while hold NULL then, which UNIQUE lets repeat.
QVariant nullIfEmpty(const QString& text) {
    // A NULL comes back from the read functions as an empty QString, so the field looks the same
    // after a round trip.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Qt Sql binds a null QString as NULL; the NOT NULL text columns want an empty text instead.
QVariant text(const QString& value) {
    // A QString made from "" is empty but not null, unlike a default-constructed one.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

// The ISO form puts year, month and day in that order with fixed widths, so comparing the texts
// compares the dates; usableCoupons relies on it. An invalid date gives a null string, which the
// NOT NULL date columns refuse.
QString dateText(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// The database holds password hashes and members' phone numbers: only its owner may read it. SQLite gives the
// -wal and -shm files the mode of the database file, so a file that is created here before SQLite opens it
// takes them along. Files left by an earlier version are narrowed.
void restrictToOwner(const QString& path) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        // NewOnly with the permissions given at creation: the file is never on disk with a wider mode. When
        // it cannot be made, SQLite's own attempt reports why.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            file.close();
        return;
    }
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        // The two side files come and go with the use of the database, so each is looked for
        // before its mode is set.
        if (QFileInfo::exists(file))
            QFile::setPermissions(file, ownerOnly);
    }
}

// Turns a failed exec into an exception. A broken constraint arrives this way too: inserting a
// second grant with the same ord_no throws StoreError instead of returning a value the caller
// could overlook.
void execute(QSqlQuery& query) {
    if (!query.exec())
        throw StoreError(query.lastError().text().toStdString());
}

// The query must stand on a row, after a next() that returned true, and must have selected
// grantColumns.
StampGrantRow readGrant(const QSqlQuery& query) {
    return StampGrantRow{
        .idx = query.value(0).toLongLong(),
        .stpConfNo = query.value(1).toString(),
        .mbrSn = query.value(2).toLongLong(),
        .ordNo = query.value(3).toString(),
        .shopCd = query.value(4).toString(),
        .reqStp = query.value(5).toInt(),
        .usedStp = query.value(6).toInt(),
        .cnclYn = query.value(7).toString(),
        .memo = query.value(8).toString(),
        .regDtime = query.value(9).toString(),
        .regId = query.value(10).toString(),
        .modDtime = query.value(11).toString(),
        .modId = query.value(12).toString(),
    };
}

// Expects a row of couponColumns. The two dates are parsed from their ISO text, the reverse of
// dateText; a text that is no such date would give an invalid QDate.
CouponRow readCoupon(const QSqlQuery& query) {
    return CouponRow{
        .cpnSn = query.value(0).toLongLong(),
        .cpnNo = query.value(1).toString(),
        .mbrSn = query.value(2).toLongLong(),
        .cpnBaseSn = query.value(3).toString(),
        .cpnNm = query.value(4).toString(),
        .guidTxt = query.value(5).toString(),
        .cpnTp = query.value(6).toString(),
        .dscntSct = query.value(7).toString(),
        .dscntAmt = query.value(8).toInt(),
        .avalStrtDt = QDate::fromString(query.value(9).toString(), Qt::ISODate),
        .avalEndDt = QDate::fromString(query.value(10).toString(), Qt::ISODate),
        .cpnStat = query.value(11).toString(),
        .regDtime = query.value(12).toString(),
        .modDtime = query.value(13).toString(),
        .tracNo = query.value(14).toString(),
        .tradeCnt = query.value(15).toInt(),
        .ifRegId = query.value(16).toString(),
        .ifMemo = query.value(17).toString(),
        .icRegId = query.value(18).toString(),
        .icMemo = query.value(19).toString(),
        .confNo = query.value(20).toString(),
        .confDtime = query.value(21).toString(),
        .useOrdNo = query.value(22).toString(),
        .useShopCd = query.value(23).toString(),
    };
}

// Expects a row of memberColumns, in that order.
MemberRow readMember(const QSqlQuery& query) {
    return MemberRow{
        .mbrSn = query.value(0).toLongLong(),
        .hp = query.value(1).toString(),
        .joinType = query.value(2).toString(),
        .memo = query.value(3).toString(),
        .regDtime = query.value(4).toString(),
        .regId = query.value(5).toString(),
    };
}

// Shared by insertCoupon and updateCoupon. The placeholders are named, so their order in the two
// statements does not matter. cpn_sn is not bound here: an insert lets the database assign it, and
// updateCoupon adds it for its WHERE.
void bindCoupon(QSqlQuery& query, const CouponRow& coupon) {
    query.bindValue(QStringLiteral(":cpn_no"), nullIfEmpty(coupon.cpnNo));
    query.bindValue(QStringLiteral(":mbr_sn"), coupon.mbrSn);
    query.bindValue(QStringLiteral(":cpn_base_sn"), text(coupon.cpnBaseSn));
    query.bindValue(QStringLiteral(":cpn_nm"), text(coupon.cpnNm));
    query.bindValue(QStringLiteral(":guid_txt"), text(coupon.guidTxt));
    query.bindValue(QStringLiteral(":cpn_tp"), text(coupon.cpnTp));
    query.bindValue(QStringLiteral(":dscnt_sct"), text(coupon.dscntSct));
    query.bindValue(QStringLiteral(":dscnt_amt"), coupon.dscntAmt);
    query.bindValue(QStringLiteral(":aval_strt_dt"), dateText(coupon.avalStrtDt));
    query.bindValue(QStringLiteral(":aval_end_dt"), dateText(coupon.avalEndDt));
    query.bindValue(QStringLiteral(":cpn_stat"), text(coupon.cpnStat));
    query.bindValue(QStringLiteral(":reg_dtime"), text(coupon.regDtime));
    query.bindValue(QStringLiteral(":mod_dtime"), text(coupon.modDtime));
    query.bindValue(QStringLiteral(":trac_no"), text(coupon.tracNo));
    query.bindValue(QStringLiteral(":trade_cnt"), coupon.tradeCnt);
    query.bindValue(QStringLiteral(":if_reg_id"), text(coupon.ifRegId));
    query.bindValue(QStringLiteral(":if_memo"), text(coupon.ifMemo));
    query.bindValue(QStringLiteral(":ic_reg_id"), text(coupon.icRegId));
    query.bindValue(QStringLiteral(":ic_memo"), text(coupon.icMemo));
    query.bindValue(QStringLiteral(":conf_no"), nullIfEmpty(coupon.confNo));
    query.bindValue(QStringLiteral(":conf_dtime"), text(coupon.confDtime));
    // Saving a coupon with an empty useOrdNo sets this back to NULL, which frees the order number
    // for another coupon.
    query.bindValue(QStringLiteral(":use_ord_no"), nullIfEmpty(coupon.useOrdNo));
    query.bindValue(QStringLiteral(":use_shop_cd"), text(coupon.useShopCd));
}

// Takes a query that is prepared and bound but not yet run. It must select cpn_sn, idx and stamps
// in that order, as the row is filled by position.
QList<CouponSourceRow> readSources(QSqlQuery& query) {
    execute(query);
    QList<CouponSourceRow> sources;
    while (query.next())
        sources.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toInt()});
    return sources;
}

} // namespace

BackofficeStore::BackofficeStore() {
    // Qt keeps connections by name for the whole process, and adding one under a name in use
    // replaces the earlier one. The counter gives each store its own name, 0 for the first, and is
    // atomic so that stores may be created on different threads.
    static QAtomicInteger<int> instances;
    m_connectionName = QStringLiteral("stampdesk-backoffice-%1").arg(instances.fetchAndAddRelaxed(1));
}

BackofficeStore::~BackofficeStore() {
    // False when open was never called, as the connection is registered there.
    if (QSqlDatabase::contains(m_connectionName)) {
        // The handle is a temporary that is gone at the end of this statement. Qt wants no handle
        // or query left in use when removeDatabase runs, so keep it out of a named variable. The
        // false stops Qt from opening a closed connection just to close it.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool BackofficeStore::open(const QString& path, QString* error) {
    // An in-memory database has no file to protect, and treating its name as a path would create a
    // file called :memory:.
    if (path != QLatin1String(":memory:"))
        restrictToOwner(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // A statement that meets another connection's lock waits up to 5000 ms, or five seconds,
    // before it fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    try {
        // SQLite enforces REFERENCES only where a connection asks for it, and ignores this setting
        // inside a transaction, so it comes before the one below.
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (path != QLatin1String(":memory:")) {
            // Survives a killed process; each commit is cheap enough for the whole demo seed.
            run(QStringLiteral("PRAGMA journal_mode = WAL"));
            // With the write-ahead log, NORMAL does not sync at each commit: a power cut can lose
            // the latest commits but leaves the database consistent. In the cache setting below, a
            // negative number counts KiB, so -32000 is about 32 MB.
            run(QStringLiteral("PRAGMA synchronous = NORMAL"));
            // The demo seed writes a few megabytes in one transaction; keep them in memory until it commits.
            run(QStringLiteral("PRAGMA cache_size = -32000"));
        }
        // Tables and version number are committed together, so a start that is interrupted leaves
        // no half-made schema behind. The write lock also makes two processes that start at once
        // take turns.
        transaction([this] {
            for (const QString& statement : schema)
                run(statement);
            // Only a database without a version gets the current one. An existing number is left
            // alone, so that the comparison below can reject it.
            if (metaValue(QStringLiteral("schema_version")).isEmpty())
                setMetaValue(QStringLiteral("schema_version"), QString::number(schemaVersion));
            return true;
        });
        if (metaValue(QStringLiteral("schema_version")) != QString::number(schemaVersion)) {
            if (error)
                *error = QStringLiteral("the database %1 has an unknown schema version").arg(path);
            return false;
        }
    } catch (const StoreError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

// Runs work and keeps its changes if it returns true; on false or an exception they are undone,
// and the exception is passed on. The outermost call is a real transaction and inner ones are
// savepoints: a call made inside work finds depth 1 and opens level1, and if it returns false only
// its own changes are undone while the outer work goes on.
bool BackofficeStore::transaction(const std::function<bool()>& work) {
    const QString savepoint = QStringLiteral("level%1").arg(m_transactionDepth);
    // The outermost level takes the write lock at once, so two writers never deadlock halfway.
    run(m_transactionDepth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                : QStringLiteral("SAVEPOINT ") + savepoint);
    // Raised only once the statement above has succeeded, so a BEGIN that throws leaves the depth
    // as it was.
    ++m_transactionDepth;
    const auto undo = [&] {
        // Lowered first, so the test below tells whether this is the outermost level, and the
        // count is right even if a statement here throws.
        --m_transactionDepth;
        if (m_transactionDepth == 0) {
            run(QStringLiteral("ROLLBACK"));
        } else {
            run(QStringLiteral("ROLLBACK TO ") + savepoint);
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
            run(QStringLiteral("RELEASE ") + savepoint);
        }
    };
    bool keep = false;
    try {
        keep = work();
    } catch (...) {
        // The depth and the database must be back at the outer level before the exception leaves,
        // or the next call would open a savepoint instead of a transaction.
        undo();
        throw;
    }
    if (!keep) {
        undo();
        return false;
    }
    --m_transactionDepth;
    // RELEASE merely hands the inner changes to the level above. They last only if the outermost
    // COMMIT succeeds, and a rollback further out takes them back as well.
    run(m_transactionDepth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
    return true;
}

QSqlQuery BackofficeStore::prepare(const QString& sql) const {
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // Results are read once from front to back, so Qt need not keep the rows already passed. This
    // has to be set before the query runs.
    query.setForwardOnly(true);
    // SQLite compiles the statement here, so the tables it names must exist by now. That is why
    // open runs the schema one statement at a time, in order.
    if (!query.prepare(sql))
        throw StoreError(query.lastError().text().toStdString());
    return query;
}

// For statements without values to bind; the text is executed as given, so build it from constants
// and not from input.
void BackofficeStore::run(const QString& sql) {
    QSqlQuery query = prepare(sql);
    execute(query);
}

QString BackofficeStore::metaValue(const QString& key) const {
    QSqlQuery query = prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    query.addBindValue(text(key));
    execute(query);
    // A missing key gives a null QString. Tested with isEmpty, as open does, it looks the same as
    // a key stored with an empty value.
    return query.next() ? query.value(0).toString() : QString();
}

// Inserts the key or, if it is there, replaces its value, so callers need not look first.
void BackofficeStore::setMetaValue(const QString& key, const QString& value) {
    QSqlQuery query = prepare(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) "
                                             "DO UPDATE SET value = excluded.value"));
    query.addBindValue(text(key));
    query.addBindValue(text(value));
    execute(query);
}

// Saving the same shop_cd twice leaves one row with the newer name and brand. A shop has to be
// saved before its staff, whose shop_cd must name an existing shop.
void BackofficeStore::saveShop(const ShopRow& shop) {
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO shops (shop_cd, shop_nm, brand_id) VALUES (?, ?, ?) ON CONFLICT (shop_cd) "
        "DO UPDATE SET shop_nm = excluded.shop_nm, brand_id = excluded.brand_id"));
    query.addBindValue(text(shop.shopCd));
    query.addBindValue(text(shop.shopNm));
    query.addBindValue(text(shop.brandId));
    execute(query);
}

std::optional<ShopRow> BackofficeStore::shop(const QString& shopCd) const {
    QSqlQuery query =
        prepare(QStringLiteral("SELECT shop_cd, shop_nm, brand_id FROM shops WHERE shop_cd = ?"));
    query.addBindValue(text(shopCd));
    execute(query);
    if (!query.next())
        return std::nullopt;
    return ShopRow{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

// The update on conflict keeps the user_sn of an existing row, where deleting and inserting again
// would assign a new one. A shopCd that is not in shops throws.
void BackofficeStore::saveStaff(const StaffRow& staff) {
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO staff (user_id, shop_cd, password_hash) VALUES (?, ?, ?) ON CONFLICT (user_id) "
        "DO UPDATE SET shop_cd = excluded.shop_cd, password_hash = excluded.password_hash"));
    query.addBindValue(text(staff.userId));
    query.addBindValue(text(staff.shopCd));
    query.addBindValue(text(staff.passwordHash));
    execute(query);
}

// The user id has to match exactly, including upper and lower case.
std::optional<StaffRow> BackofficeStore::staff(const QString& userId) const {
    QSqlQuery query = prepare(
        QStringLiteral("SELECT user_sn, user_id, shop_cd, password_hash FROM staff WHERE user_id = ?"));
    query.addBindValue(text(userId));
    execute(query);
    if (!query.next())
        return std::nullopt;
    return StaffRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                    query.value(3).toString()};
}

// The database assigns mbr_sn, which is returned; the one in the struct is ignored. An hp that is
// already registered throws.
qint64 BackofficeStore::insertMember(const MemberRow& member) {
    QSqlQuery query = prepare(QStringLiteral("INSERT INTO members (hp, hp_last4, join_type, memo, reg_dtime, "
                                             "reg_id) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(text(member.hp));
    // Stored separately so that the search by last digits can use an index: an hp ending in
    // 12345678 is filed under 5678. An hp shorter than four characters is stored whole.
    query.addBindValue(text(member.hp.right(4)));
    query.addBindValue(text(member.joinType));
    query.addBindValue(text(member.memo));
    query.addBindValue(text(member.regDtime));
    query.addBindValue(text(member.regId));
    execute(query);
    return query.lastInsertId().toLongLong();
}

std::optional<MemberRow> BackofficeStore::memberByHp(const QString& hp) const {
    QSqlQuery query = prepare(QStringLiteral("SELECT %1 FROM members WHERE hp = ?").arg(memberColumns));
    query.addBindValue(text(hp));
    execute(query);
    return query.next() ? std::optional(readMember(query)) : std::nullopt;
}

std::optional<MemberRow> BackofficeStore::memberBySn(qint64 mbrSn) const {
    QSqlQuery query = prepare(QStringLiteral("SELECT %1 FROM members WHERE mbr_sn = ?").arg(memberColumns));
    query.addBindValue(mbrSn);
    execute(query);
    return query.next() ? std::optional(readMember(query)) : std::nullopt;
}

// Several members can share the digits, hence a list. Pass exactly the four characters stored, as
// the comparison is for equality; the index on hp_last4 and hp serves both the filter and the
// order.
QList<MemberRow> BackofficeStore::membersByLastDigits(const QString& lastFour) const {
    QSqlQuery query = prepare(
        QStringLiteral("SELECT %1 FROM members WHERE hp_last4 = ? ORDER BY hp, mbr_sn").arg(memberColumns));
    query.addBindValue(text(lastFour));
    execute(query);
    QList<MemberRow> members;
    while (query.next())
        members.append(readMember(query));
    return members;
}

// Ignores the struct's idx and returns the one assigned. stpConfNo may still be empty, since
// updateGrant can fill it in later, but ordNo must be new and mbrSn must name a member.
qint64 BackofficeStore::insertGrant(const StampGrantRow& grant) {
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO stamp_grants (stp_conf_no, mbr_sn, ord_no, shop_cd, req_stp, used_stp, cncl_yn, memo, "
        "reg_dtime, reg_id, mod_dtime, mod_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(nullIfEmpty(grant.stpConfNo));
    query.addBindValue(grant.mbrSn);
    query.addBindValue(text(grant.ordNo));
    query.addBindValue(text(grant.shopCd));
    query.addBindValue(grant.reqStp);
    query.addBindValue(grant.usedStp);
    query.addBindValue(text(grant.cnclYn));
    query.addBindValue(text(grant.memo));
    query.addBindValue(text(grant.regDtime));
    query.addBindValue(text(grant.regId));
    query.addBindValue(text(grant.modDtime));
    query.addBindValue(text(grant.modId));
    execute(query);
    return query.lastInsertId().toLongLong();
}

// Writes just the fields that change during a grant's life; member, order, shop, reqStp and the
// registration data stay as inserted, whatever the struct holds. A usedStp above the stored
// req_stp throws, while an idx that does not exist changes nothing and raises no error.
void BackofficeStore::updateGrant(const StampGrantRow& grant) {
    QSqlQuery query =
        prepare(QStringLiteral("UPDATE stamp_grants SET stp_conf_no = ?, used_stp = ?, cncl_yn = ?, "
                               "memo = ?, mod_dtime = ?, mod_id = ? WHERE idx = ?"));
    query.addBindValue(nullIfEmpty(grant.stpConfNo));
    query.addBindValue(grant.usedStp);
    query.addBindValue(text(grant.cnclYn));
    query.addBindValue(text(grant.memo));
    query.addBindValue(text(grant.modDtime));
    query.addBindValue(text(grant.modId));
    query.addBindValue(grant.idx);
    execute(query);
}

// where becomes part of the SQL text, so it must be a column name fixed in the code; only value is
// bound. The columns passed in are unique, so the first row is the one match.
std::optional<StampGrantRow> BackofficeStore::oneGrant(const QString& where, const QVariant& value) const {
    QSqlQuery query =
        prepare(QStringLiteral("SELECT %1 FROM stamp_grants WHERE %2 = ?").arg(grantColumns, where));
    query.addBindValue(value);
    execute(query);
    return query.next() ? std::optional(readGrant(query)) : std::nullopt;
}

std::optional<StampGrantRow> BackofficeStore::grant(qint64 idx) const {
    return oneGrant(QStringLiteral("idx"), idx);
}

std::optional<StampGrantRow> BackofficeStore::grantByOrderNo(const QString& ordNo) const {
    return oneGrant(QStringLiteral("ord_no"), ordNo);
}

// Grants still without a number hold NULL, which equals nothing in SQL, so an empty stpConfNo does
// not find them.
std::optional<StampGrantRow> BackofficeStore::grantByConfNo(const QString& stpConfNo) const {
    return oneGrant(QStringLiteral("stp_conf_no"), stpConfNo);
}

// The whole history, newest first, with cancelled and used-up grants included. idx settles the
// order of grants with the same reg_dtime.
QList<StampGrantRow> BackofficeStore::grantsOfMember(qint64 mbrSn) const {
    QSqlQuery query = prepare(
        QStringLiteral("SELECT %1 FROM stamp_grants WHERE mbr_sn = ? ORDER BY reg_dtime DESC, idx DESC")
            .arg(grantColumns));
    query.addBindValue(mbrSn);
    execute(query);
    QList<StampGrantRow> grants;
    while (query.next())
        grants.append(readGrant(query));
    return grants;
}

// Oldest first, so a caller that takes stamps in list order spends the oldest ones first. The
// conditions repeat those of the index stamp_grants_with_usable; SQLite can use that index only
// while the query implies them, so change both together.
QList<StampGrantRow> BackofficeStore::grantsWithUnusedStamps(qint64 mbrSn) const {
    QSqlQuery query = prepare(QStringLiteral("SELECT %1 FROM stamp_grants WHERE mbr_sn = ? AND cncl_yn = 'N' "
                                             "AND used_stp < req_stp ORDER BY reg_dtime, idx")
                                  .arg(grantColumns));
    query.addBindValue(mbrSn);
    execute(query);
    QList<StampGrantRow> grants;
    while (query.next())
        grants.append(readGrant(query));
    return grants;
}

// Adds up what is left: a grant of 5 with 2 used and an untouched grant of 4 give 3 + 4 = 7. SUM
// over no rows is NULL, which COALESCE turns into 0.
int BackofficeStore::usableStamps(qint64 mbrSn) const {
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT COALESCE(SUM(req_stp - used_stp), 0) FROM stamp_grants WHERE mbr_sn = ? AND cncl_yn = 'N' "
        "AND used_stp < req_stp"));
    query.addBindValue(mbrSn);
    execute(query);
    return query.next() ? query.value(0).toInt() : 0;
}

// Returns the assigned cpn_sn. The call throws if cpnStat is not IF, UF or IC, if the member does
// not exist, or if a non-empty cpnNo, confNo or useOrdNo is already taken.
qint64 BackofficeStore::insertCoupon(const CouponRow& coupon) {
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO coupons (cpn_no, mbr_sn, cpn_base_sn, cpn_nm, guid_txt, cpn_tp, dscnt_sct, dscnt_amt, "
        "aval_strt_dt, aval_end_dt, cpn_stat, reg_dtime, mod_dtime, trac_no, trade_cnt, if_reg_id, if_memo, "
        "ic_reg_id, ic_memo, conf_no, conf_dtime, use_ord_no, use_shop_cd) VALUES (:cpn_no, :mbr_sn, "
        ":cpn_base_sn, :cpn_nm, :guid_txt, :cpn_tp, :dscnt_sct, :dscnt_amt, :aval_strt_dt, :aval_end_dt, "
        ":cpn_stat, :reg_dtime, :mod_dtime, :trac_no, :trade_cnt, :if_reg_id, :if_memo, :ic_reg_id, "
        ":ic_memo, "
        ":conf_no, :conf_dtime, :use_ord_no, :use_shop_cd)"));
    bindCoupon(query, coupon);
    execute(query);
    return query.lastInsertId().toLongLong();
}

// Overwrites all columns except the key, unlike updateGrant. Read the coupon, change the fields
// and pass the whole row back: a field left at its default erases what was stored.
void BackofficeStore::updateCoupon(const CouponRow& coupon) {
    QSqlQuery query = prepare(QStringLiteral(
        "UPDATE coupons SET cpn_no = :cpn_no, mbr_sn = :mbr_sn, cpn_base_sn = :cpn_base_sn, cpn_nm = "
        ":cpn_nm, "
        "guid_txt = :guid_txt, cpn_tp = :cpn_tp, dscnt_sct = :dscnt_sct, dscnt_amt = :dscnt_amt, "
        "aval_strt_dt = :aval_strt_dt, aval_end_dt = :aval_end_dt, cpn_stat = :cpn_stat, reg_dtime = "
        ":reg_dtime, "
        "mod_dtime = :mod_dtime, trac_no = :trac_no, trade_cnt = :trade_cnt, if_reg_id = :if_reg_id, "
        "if_memo = :if_memo, ic_reg_id = :ic_reg_id, ic_memo = :ic_memo, conf_no = :conf_no, "
        "conf_dtime = :conf_dtime, use_ord_no = :use_ord_no, use_shop_cd = :use_shop_cd WHERE cpn_sn = "
        ":cpn_sn"));
    bindCoupon(query, coupon);
    query.bindValue(QStringLiteral(":cpn_sn"), coupon.cpnSn);
    execute(query);
}

// Works like oneGrant, with the same rule that where is a fixed, unique column name.
std::optional<CouponRow> BackofficeStore::oneCoupon(const QString& where, const QVariant& value) const {
    QSqlQuery query =
        prepare(QStringLiteral("SELECT %1 FROM coupons WHERE %2 = ?").arg(couponColumns, where));
    query.addBindValue(value);
    execute(query);
    return query.next() ? std::optional(readCoupon(query)) : std::nullopt;
}

std::optional<CouponRow> BackofficeStore::coupon(qint64 cpnSn) const {
    return oneCoupon(QStringLiteral("cpn_sn"), cpnSn);
}

std::optional<CouponRow> BackofficeStore::couponByNo(const QString& cpnNo) const {
    return oneCoupon(QStringLiteral("cpn_no"), cpnNo);
}

std::optional<CouponRow> BackofficeStore::couponByConfNo(const QString& confNo) const {
    return oneCoupon(QStringLiteral("conf_no"), confNo);
}

// Coupons with no order number hold NULL and are not found by an empty useOrdNo; the same goes for
// the lookups by cpn_no and conf_no above.
std::optional<CouponRow> BackofficeStore::couponByUseOrderNo(const QString& useOrdNo) const {
    return oneCoupon(QStringLiteral("use_ord_no"), useOrdNo);
}

// Returns coupons in every state, newest first, with cpn_sn deciding between equal times.
QList<CouponRow> BackofficeStore::couponsOfMember(qint64 mbrSn) const {
    QSqlQuery query =
        prepare(QStringLiteral("SELECT %1 FROM coupons WHERE mbr_sn = ? ORDER BY reg_dtime DESC, cpn_sn DESC")
                    .arg(couponColumns));
    query.addBindValue(mbrSn);
    execute(query);
    QList<CouponRow> coupons;
    while (query.next())
        coupons.append(readCoupon(query));
    return coupons;
}

// Counts coupons in state IF whose last day is firstUsableEndDate or later: one that ends on that
// very day counts, one that ends the day before does not. The start date is not looked at.
int BackofficeStore::usableCoupons(qint64 mbrSn, const QDate& firstUsableEndDate) const {
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT COUNT(*) FROM coupons WHERE mbr_sn = ? AND cpn_stat = 'IF' AND aval_end_dt >= ?"));
    query.addBindValue(mbrSn);
    query.addBindValue(dateText(firstUsableEndDate));
    execute(query);
    return query.next() ? query.value(0).toInt() : 0;
}

// A coupon made of 7 stamps from one grant and 3 from another takes two rows. Both the coupon and
// the grant must exist already, the same pair cannot be entered twice, and stamps must be above 0.
void BackofficeStore::insertCouponSource(const CouponSourceRow& source) {
    QSqlQuery query =
        prepare(QStringLiteral("INSERT INTO coupon_sources (cpn_sn, idx, stamps) VALUES (?, ?, ?)"));
    query.addBindValue(source.cpnSn);
    query.addBindValue(source.idx);
    query.addBindValue(source.stamps);
    execute(query);
}

// Tells which coupons took stamps from this grant; empty if none did.
QList<CouponSourceRow> BackofficeStore::sourcesOfGrant(qint64 idx) const {
    QSqlQuery query = prepare(
        QStringLiteral("SELECT cpn_sn, idx, stamps FROM coupon_sources WHERE idx = ? ORDER BY cpn_sn"));
    query.addBindValue(idx);
    return readSources(query);
}

// The reverse view: the grants behind one coupon and the stamps taken from each.
QList<CouponSourceRow> BackofficeStore::sourcesOfCoupon(qint64 cpnSn) const {
    QSqlQuery query = prepare(
        QStringLiteral("SELECT cpn_sn, idx, stamps FROM coupon_sources WHERE cpn_sn = ? ORDER BY idx"));
    query.addBindValue(cpnSn);
    return readSources(query);
}

// Removes just the links. The used_stp of the grants is not lowered, so a caller that gives the
// stamps back must read sourcesOfCoupon first and update the grants, preferably in one
// transaction. Having no rows to delete is no error.
void BackofficeStore::deleteSourcesOfCoupon(qint64 cpnSn) {
    QSqlQuery query = prepare(QStringLiteral("DELETE FROM coupon_sources WHERE cpn_sn = ?"));
    query.addBindValue(cpnSn);
    execute(query);
}
