-- The quick search of the supplies list over a million items.
--
-- A "Contendo" search is a LIKE '%word%' on one column of the list. The search tests the upper
-- case of a text column beside the exact test, in every case mode ("Maiúsculas", "Minúsculas",
-- "Idêntico"), so one trigram index on the column's upper case serves the three; a code compared
-- as text is indexed as that text. Descriptions of the small registries (family, group, brand,
-- unit, warehouse, classification, NCM) are searched in the registry and joined by key, which the
-- existing key indexes serve; the material's name and the product's description had their trigram
-- indexes already (V206, V207).
CREATE INDEX material_codigo_trgm_ix ON kavro_mat.material USING gin ((codigo_material::text) gin_trgm_ops);
CREATE INDEX material_usuario_criacao_trgm_ix ON kavro_mat.material USING gin (upper(usuario_criacao) gin_trgm_ops);
CREATE INDEX material_usuario_alteracao_trgm_ix ON kavro_mat.material USING gin (upper(usuario_alteracao) gin_trgm_ops);
CREATE INDEX material_xyz_trgm_ix ON kavro_mat.material USING gin (upper(xyz) gin_trgm_ops);

CREATE INDEX produto_codigo_trgm_ix ON kavro_ven.produto USING gin (upper(codigo_produto) gin_trgm_ops);
CREATE INDEX produto_codigo_barra_trgm_ix ON kavro_ven.produto USING gin (upper(codigo_barra) gin_trgm_ops);
CREATE INDEX produto_usuario_criacao_trgm_ix ON kavro_ven.produto USING gin (upper(usuario_criacao_produto) gin_trgm_ops);
CREATE INDEX produto_usuario_alteracao_trgm_ix ON kavro_ven.produto
    USING gin (upper(usuario_alteracao_produto) gin_trgm_ops);

-- A title click sorts by the column and then by the item's code (the page's ordering is made
-- total by the key): with the code in the index the first page comes straight from it even when
-- the column has few values (the users who created the items, the units, the warehouses), where
-- an index on the column alone left every row of the first value to sort.
DROP INDEX kavro_mat.material_lista_data_criacao_ix;
DROP INDEX kavro_mat.material_lista_data_alteracao_ix;
DROP INDEX kavro_mat.material_lista_usuario_criacao_ix;
DROP INDEX kavro_mat.material_lista_usuario_alteracao_ix;
CREATE INDEX material_lista_data_criacao_ix ON kavro_mat.material (tipo_material, situacao, data_criacao, codigo_material);
CREATE INDEX material_lista_data_alteracao_ix
    ON kavro_mat.material (tipo_material, situacao, data_alteracao, codigo_material);
CREATE INDEX material_lista_usuario_criacao_ix
    ON kavro_mat.material (tipo_material, situacao, usuario_criacao, codigo_material);
CREATE INDEX material_lista_usuario_alteracao_ix
    ON kavro_mat.material (tipo_material, situacao, usuario_alteracao, codigo_material);
CREATE INDEX material_lista_unidade_medida_ix
    ON kavro_mat.material (tipo_material, situacao, codigo_unidade_medida, codigo_material);
CREATE INDEX material_lista_almoxarifado_ix
    ON kavro_mat.material (tipo_material, situacao, codigo_almoxarifado, codigo_material);
-- The products list sorts by the product's audit columns, then by material and product code.
DROP INDEX kavro_ven.produto_data_criacao_ix;
DROP INDEX kavro_ven.produto_data_alteracao_ix;
DROP INDEX kavro_ven.produto_usuario_criacao_ix;
DROP INDEX kavro_ven.produto_usuario_alteracao_ix;
CREATE INDEX produto_data_criacao_ix ON kavro_ven.produto (data_criacao_produto, codigo_material, codigo_produto);
CREATE INDEX produto_data_alteracao_ix ON kavro_ven.produto (data_alteracao_produto, codigo_material, codigo_produto);
CREATE INDEX produto_usuario_criacao_ix ON kavro_ven.produto (usuario_criacao_produto, codigo_material, codigo_produto);
CREATE INDEX produto_usuario_alteracao_ix
    ON kavro_ven.produto (usuario_alteracao_produto, codigo_material, codigo_produto);
