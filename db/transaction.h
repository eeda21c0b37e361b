#pragma once

#include "db/connection.h"

namespace db {

// Guard for a save: starts a transaction when none is open and rolls it back on destruction
// unless commit() was reached. A save that finds a transaction already open joins it, and its
// commit commits that transaction too; its failure rolls it back.
class Transaction {
public:
    explicit Transaction(Connection &conn) : conn_(conn) {
        if (!conn_.inTransaction())
            conn_.begin();
    }
    ~Transaction() {
        if (!done_)
            conn_.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit() {
        if (conn_.inTransaction())
            conn_.commit();
        done_ = true;
    }

private:
    Connection &conn_;
    bool done_ = false;
};

} // namespace db
