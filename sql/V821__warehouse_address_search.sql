-- The address lookup of a storage row searches the descriptions of one warehouse's active addresses
-- by the upper case of the text typed ("Contendo", "Iniciado", "Finalizado" and "=" alike). A
-- warehouse may hold a hundred thousand addresses: one trigram index on the upper case serves these
-- searches, where the index on (warehouse, description) only walked every address of the warehouse.
CREATE INDEX endereco_almoxarifado_descricao_trgm_ix ON kavro_mat.endereco_almoxarifado
    USING gin (upper(descricao) gin_trgm_ops);
