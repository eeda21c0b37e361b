#pragma once

#include "db/connection.h"

namespace db {

// Guard for a save: starts a transaction when none is open and rolls it back on destruction
// unless commit() was reached. Opened while a transaction is already open it is a savepoint of
// that transaction: its commit releases the savepoint (the outer transaction stays open and decides),
// its failure rolls back to the savepoint, undoing only its own work.
//
// A lock wait bound (milliseconds, 0 = the session's own setting) applies to this transaction only
// (SET LOCAL), never to the session as a whole.
class Transaction {
public:
    explicit Transaction(Connection &conn, int lockTimeoutMs = 0) : conn_(conn) {
        if (conn_.inTransaction()) {
            savepoint_ = conn_.savepoint();
            if (lockTimeoutMs > 0)
                conn_.setLocalLockTimeout(lockTimeoutMs);
        } else {
            conn_.begin(lockTimeoutMs);
        }
    }
    ~Transaction() { rollback(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool nested() const { return !savepoint_.isEmpty(); }

    void commit() {
        if (done_)
            return;
        if (nested())
            conn_.releaseSavepoint(savepoint_);
        else if (conn_.inTransaction())
            conn_.commit();
        done_ = true;
    }
    // Undoes this guard's work now (never throws); a no-op after commit.
    void rollback() noexcept {
        if (done_)
            return;
        done_ = true;
        if (nested())
            conn_.rollbackToSavepoint(savepoint_);
        else
            conn_.rollback();
    }

private:
    Connection &conn_;
    QString savepoint_;
    bool done_ = false;
};

} // namespace db
