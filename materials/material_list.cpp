#include "materials/material_list.h"

namespace materials {

TF_Material::TF_Material(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Material"));
    setWindowTitle(QStringLiteral("Suprimentos"));
    resize(1000, 600);
}

} // namespace materials
