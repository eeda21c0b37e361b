-- The supplies list over a million materials.
--
-- The list always asks for one kind and one situation and sorts by the clicked column, so the
-- sort columns are indexed after those two: the first page comes straight from the index even
-- when the kind is rare.
DROP INDEX kavro_mat.material_nome_ix;
DROP INDEX kavro_mat.material_data_criacao_ix;
DROP INDEX kavro_mat.material_data_alteracao_ix;
DROP INDEX kavro_mat.material_usuario_criacao_ix;
DROP INDEX kavro_mat.material_usuario_alteracao_ix;
CREATE INDEX material_lista_nome_ix ON kavro_mat.material (tipo_material, situacao, nome);
CREATE INDEX material_lista_codigo_ix ON kavro_mat.material (tipo_material, situacao, codigo_material);
CREATE INDEX material_lista_data_criacao_ix ON kavro_mat.material (tipo_material, situacao, data_criacao);
CREATE INDEX material_lista_data_alteracao_ix ON kavro_mat.material (tipo_material, situacao, data_alteracao);
CREATE INDEX material_lista_usuario_criacao_ix ON kavro_mat.material (tipo_material, situacao, usuario_criacao);
CREATE INDEX material_lista_usuario_alteracao_ix ON kavro_mat.material (tipo_material, situacao, usuario_alteracao);

-- The descriptions of the view are looked up per row rather than joined: the list adds a dozen
-- joins of its own, and planning them all together took longer than running the statement.
-- Rows that are never fetched never pay for their descriptions either.
CREATE OR REPLACE VIEW kavro_mat.v_material AS
    SELECT m.*,
           (SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = m.codigo_familia) AS familia,
           (SELECT g.nome FROM kavro_mat.grupo g
             WHERE g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo) AS grupo,
           (SELECT ma.descricao FROM kavro_mat.marca ma WHERE ma.codigo_marca = m.codigo_marca) AS descricao_marca,
           (SELECT i.descricao FROM kavro_mat.identificacao i
             WHERE i.codigo_identificacao = m.codigo_identificacao) AS descricao_identificacao,
           (SELECT u.descricao FROM kavro_mat.unidade_medida u
             WHERE u.codigo_unidade_medida = m.codigo_unidade_medida) AS unidade_medida,
           (SELECT a.nome FROM kavro_mat.almoxarifado a
             WHERE a.codigo_almoxarifado = m.codigo_almoxarifado) AS nome_almoxarifado,
           (SELECT cf.codigo_classificacao FROM kavro_fis.classificacao_fiscal cf
             WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal) AS codigo_classificacao_fiscal,
           (SELECT substr(cf.descricao, 1, 255) FROM kavro_fis.classificacao_fiscal cf
             WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal) AS descricao_classificacao_fiscal,
           (SELECT cf.codigo_ncm FROM kavro_fis.classificacao_fiscal cf
             WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal) AS codigo_ncm,
           (SELECT cpc.codigo_pis_cofins FROM kavro_fis.classificacao_pis_cofins cpc
             WHERE cpc.id_classif_pis_cofins = m.id_classif_pis_cofins) AS codigo_pis_cofins,
           (SELECT cc.codigo FROM kavro_fis.classificacao_cofins cc
             WHERE cc.id_classificacao_cofins = m.id_classificacao_cofins) AS codigo_cofins,
           (SELECT at.codigo_atividade FROM kavro_mat.codigo_atividade at
             WHERE at.id_codigo_atividade = m.id_codigo_atividade) AS codigo_atividade,
           (SELECT at.descricao FROM kavro_mat.codigo_atividade at
             WHERE at.id_codigo_atividade = m.id_codigo_atividade) AS descricao_atividade,
           CASE m.tipo_servico WHEN 'M' THEN 'Mensalidade' WHEN 'V' THEN 'Valor Total'
                               WHEN 'H' THEN 'Horas' WHEN 'K' THEN 'Km' END::varchar(20) AS descricao_tipo_servico,
           CASE m.quantidade_servico WHEN 'U' THEN 'Usuarios' WHEN 'D' THEN 'Sob demanda'
                                     WHEN 'H' THEN 'Horas' END::varchar(20) AS descricao_quantidade_servico
      FROM kavro_mat.material m;

-- The module's statements are short lookups and lists read page by page; compiling them
-- (just-in-time) costs seconds, far more than running them, because a list's estimate covers
-- every row it could fetch. Switched off for this database when the installer may do so.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
EXCEPTION WHEN insufficient_privilege THEN
    RAISE NOTICE 'jit left as configured: only the database owner may change it';
END
$$;
