// The registry windows of the module, by the names the detail windows' registry buttons use.
// Adding a registry window to the module is one line here.
#include "shell/registry_windows.h"

#include "framework/dataset.h"
#include "framework/registry_catalogue.h"
#include "groups/grupo.h"
#include "groups/grupo_permissao.h"
#include "registries/almoxarifado.h"
#include "registries/embalagem.h"
#include "registries/familia.h"
#include "registries/identificacao.h"
#include "registries/linha.h"
#include "registries/marca.h"
#include "registries/tipo_conservacao.h"
#include "registries/unidade_medida.h"
#include "tax/classificacao_fiscal.h"
#include "tax/classificacao_fiscal_cest.h"
#include "tax/classificacao_fiscal_geracao_fcp.h"
#include "tax/classificacao_fiscal_ncm.h"
#include "tax/grupo_icms.h"

namespace shell {

namespace {
// Registers under the given name a factory that creates a new List with the given parent on each
// call; List needs a constructor taking a QWidget pointer.
template <class List> void registra(const char *name) {
    framework::registerRegistry(QString::fromLatin1(name), [](QWidget *parent) { return new List(parent); });
}
} // namespace

// Each line pairs a window class with the name the registry buttons ask for. load calls this after
// creating the data module, before the lookup windows and the database are handed to the framework
// and kernel, so each run of load registers every window again.
void registraCadastros() {
    registra<::registries::TF_Marca>("marca");
    registra<::registries::TF_Identificacao>("identificacao");
    registra<::registries::TF_Embalagem>("embalagem");
    registra<::registries::TF_Unidade_Medida>("unidade_medida");
    registra<::registries::TF_Tipo_Conservacao>("tipo_conservacao");
    registra<::registries::TF_Linha>("linha");
    registra<::registries::TF_Almoxarifado>("almoxarifado");
    registra<::registries::TF_Familia>("familia");
    registra<::groups::TF_Grupo>("grupo");
    registra<::groups::TF_GrupoAdicionaPermissao>("permissao_grupo");
    registra<::tax::TF_Grupo_Icms>("grupo_icms");
    registra<::tax::TF_Classificacao_Fiscal>("classificacao_fiscal");
    registra<::tax::TF_Classificacao_Fiscal_Atualiza_NCM>("classificacao_fiscal_ncm");
    registra<::tax::TF_ClassificacaoFiscalDetalheGeracaoFCP>("classificacao_fiscal_geracao_fcp");
    registra<::tax::TF_Classificacao_Fiscal_CEST>("classificacao_fiscal_cest");
}

} // namespace shell
