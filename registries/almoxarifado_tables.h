#pragma once

#include "framework/block_dialog.h"

namespace framework {
class Table;
}

namespace registries {

// The warehouse with the descriptions of its company, account, cost object and related entity.
const framework::Table &almoxarifados();
// The storage addresses of one warehouse (:codigo_almoxarifado) with the given :ativo; the
// situation is read only: the block history sets it.
const framework::Table &enderecos();
// The storage addresses' block and unblock: reasons by action, a note, and the history row written
// by its routine together with the address's situation.
framework::BlockDeclaration bloqueioEndereco();

} // namespace registries
