#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

namespace framework {

class Dataset;

enum pgStyle { pgSingle, pgWordSearch };

// First generation: the caller writes its select into Query (with ":wordsearch" compared by LIKE
// when WordSearch is set), sets ResultField (1-based) and calls Open, which gives the chosen row's
// column or Null when cancelled.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    Dataset *Query;
    int ResultField = 1;
    bool WordSearch = false;
    QVariant Open();
};

// Second generation: Open(select, ResultField, result, Style, DefaultOperator, DefaultField);
// false (and a Null result) when cancelled.
class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    Dataset *Query;
    bool Open(const QString &sql, int resultField, QVariant &result, pgStyle style = pgWordSearch,
              int defaultOperator = 1, int defaultField = 1);
};

// Fifth generation: Open(select, ResultField, result, OrderField, Style, DefaultOperator,
// DefaultField); a search matching exactly one row chooses it at once.
class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    Dataset *Query;
    bool Open(const QString &sql, int resultField, QVariant &result, const QString &orderField = {},
              pgStyle style = pgWordSearch, int defaultOperator = 3, int defaultField = 2);
};

} // namespace framework
