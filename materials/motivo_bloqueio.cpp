/*
 * Gives the framework's block dialog the material block reason table, its key column and the tag
 * for its statements, and builds the material reason dialog on that declaration.
 */
#include "materials/motivo_bloqueio.h"

namespace materials {

namespace {
framework::BlockDeclaration motivosMaterial() {
    framework::BlockDeclaration d;
    d.reasonTable = QStringLiteral("kavro_mat.motivo_bloqueio_material");
    d.reasonKey = QStringLiteral("id_motivo_bloqueio_material");
    d.tag = QStringLiteral("/*PRG# 1731*/");
    return d;
}
} // namespace

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(QWidget *parent) : BlockDialog(parent, motivosMaterial()) {}

TF_Motivo_Bloqueio::~TF_Motivo_Bloqueio() = default;

} // namespace materials
