#include "framework/lookup.h"

#include "framework/dataset.h"

namespace framework {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : QDialog(parent), Query(new Dataset(this)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;
QVariant TF_PesquisaGlobal::Open() { return {}; }

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : QDialog(parent), Query(new Dataset(this)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;
bool TF_PesquisaGlobal2::Open(const QString &, int, QVariant &result, pgStyle, int, int) {
    result = QVariant();
    return false;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : QDialog(parent), Query(new Dataset(this)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;
bool TF_PesquisaGlobal5::Open(const QString &, int, QVariant &result, const QString &, pgStyle, int, int) {
    result = QVariant();
    return false;
}

} // namespace framework
