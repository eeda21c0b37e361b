-- Re-applied by scripts/db-init after every upgrade: kavro_user may use every object of the
-- module's schemas (PUBLIC keeps what single files grant it).
GRANT USAGE ON SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger, kavro_pcp,
    kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven,
    kavro_fin, kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin,
    kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;

-- Settings and rights are read, never changed, by the module's users.
REVOKE INSERT, UPDATE, DELETE ON kavro.config_kavro, kavro.usuario_restricao, kavro.usuario_empresa,
    kavro.erro_catalogo, kavro.erro_restricao FROM kavro_user;

-- The integration APIs (addresses and credentials) and their resources (service paths) are
-- configured by the administrator; the module's users only read them. The integration log is
-- written only through kavro_mat.registra_integracao_log (SECURITY DEFINER): users read it, and
-- neither insert, rewrite nor delete its rows, nor draw its keys.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kavro_mat.integracao_api, kavro_mat.integracao_recurso,
    kavro_mat.integracao_log FROM kavro_user;
REVOKE USAGE, UPDATE ON SEQUENCE kavro_mat.sq_integracao_log FROM kavro_user;

-- The change history is written by the database's triggers; users never rewrite or delete it.
REVOKE UPDATE, DELETE ON ALL TABLES IN SCHEMA tavrolin$aud FROM kavro_user;

-- Products: quotas of a product are only added and removed; quotas, bar-code contracts, the
-- products' stock accounts and the employees are kept elsewhere in the ERP and only read here.
REVOKE UPDATE ON kavro_ven.cota_venda_produto FROM kavro_user;
REVOKE INSERT, UPDATE, DELETE ON kavro_ven.cota_venda, kavro_mat.ean_homologado, kavro_ven.conta_corrente_produto,
    kavro_rh.funcionario FROM kavro_user;

-- Grants of groups are written only through the kavro_mat.pkg_grupo_usuario__* routines, which
-- require kavro_admin; every login reads them.
REVOKE INSERT, UPDATE, DELETE ON kavro_mat.grupo_usuario FROM kavro_user;

-- Audit and history rows are written only by the installation's SECURITY DEFINER routines
-- (block history: kavro_mat.pkg_material__registra_bloqueio); users never write them directly.
REVOKE INSERT ON ALL TABLES IN SCHEMA tavrolin$aud FROM kavro_user;
REVOKE INSERT, UPDATE, DELETE ON kavro.parametro_log, kavro_mat.historico_bloqueio_material FROM kavro_user;
-- The agents' block history is kept by the financial module; here it is only read.
REVOKE INSERT, UPDATE, DELETE ON kavro_fin.hist_bloqueio_representante FROM kavro_user;

-- Installation bookkeeping, and what the access rules keep per connection, is not the users'.
REVOKE INSERT, UPDATE, DELETE ON kavro.schema_version FROM kavro_user;
REVOKE ALL ON kavro.clausula_in_sessao, kavro.registro_novo_sessao FROM kavro_user;

-- Views are read; a view that PostgreSQL could write through would write its tables with the
-- view owner's rights, round the revokes above. The value lists are the one view users write.
DO $$
DECLARE
    v_visao regclass;
BEGIN
    FOR v_visao IN
        SELECT c.oid::regclass FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
         WHERE c.relkind = 'v' AND c.oid <> 'kavro.clausula_in'::regclass
           AND n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',
                             'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh', 'tavrolin$aud')
    LOOP
        EXECUTE pg_catalog.format('REVOKE INSERT, UPDATE, DELETE ON %s FROM kavro_user', v_visao);
    END LOOP;
END
$$;

-- The user restrictions (kavro.restricao_usuario) on every table a login may still write. Rows
-- that belong to a record name the record's table and the row's columns holding its key (see the
-- trigger function); every other table is a record of its own. Left out: scratch and
-- per-connection tables, and the integration tables, which have their own rules.
DO $$
DECLARE
    v_tabela  regclass;
    v_pai     text;
    v_colunas text;
BEGIN
    FOR v_tabela, v_pai, v_colunas IN
        SELECT c.oid::regclass, s.pai, s.colunas
          FROM pg_catalog.pg_class c
          JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
          LEFT JOIN (VALUES
              ('kavro_mat.conversao_unidade', 'kavro_mat.material', 'codigo_material'),
              ('kavro_mat.unidade_equivalente', 'kavro_mat.material', 'codigo_material'),
              ('kavro_mat.estoque', 'kavro_mat.material', 'codigo_material'),
              ('kavro_mat.material_fornecedor', 'kavro_mat.material', 'codigo_material'),
              ('kavro_mat.familia_tamanho', 'kavro_mat.familia', 'codigo_familia'),
              ('kavro_mat.familia_unidade_medida', 'kavro_mat.familia', 'codigo_familia'),
              ('kavro_mat.grupo_fornecedor', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.grupo_objeto_empenho', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.endereco_almoxarifado', 'kavro_mat.almoxarifado', 'codigo_almoxarifado'),
              ('kavro_ven.linha_representante', 'kavro_ven.linha', 'sequencial_linha'),
              ('kavro_ven.linha_cidade', 'kavro_ven.linha', 'sequencial_linha'),
              ('kavro_ven.linha_cliente', 'kavro_ven.linha', 'sequencial_linha')
          ) AS s(tabela, pai, colunas) ON pg_catalog.to_regclass(s.tabela) = c.oid
         WHERE c.relkind IN ('r', 'p')
           AND n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',
                             'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh', 'tavrolin$aud')
           AND pg_catalog.has_table_privilege('kavro_user', c.oid, 'INSERT, UPDATE, DELETE')
           AND c.oid NOT IN (SELECT pg_catalog.to_regclass(x) FROM pg_catalog.unnest(ARRAY[
                   'kavro.kavro_session', 'kavro_fis.inconsistencia_contabilizacao', 'kavro_mat.integracao_api',
                   'kavro_mat.integracao_recurso', 'kavro_mat.integracao_log']) AS x
                              WHERE pg_catalog.to_regclass(x) IS NOT NULL)
    LOOP
        IF v_pai IS NULL THEN
            EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER restricao_usuario AFTER INSERT OR UPDATE OR DELETE'
                                      ' ON %s FOR EACH ROW EXECUTE FUNCTION kavro.restricao_usuario()', v_tabela);
        ELSE
            EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER restricao_usuario AFTER INSERT OR UPDATE OR DELETE'
                                      ' ON %s FOR EACH ROW EXECUTE FUNCTION kavro.restricao_usuario(%L, %s)',
                                      v_tabela, v_pai,
                                      (SELECT pg_catalog.string_agg(pg_catalog.quote_literal(c), ', ')
                                         FROM pg_catalog.unnest(pg_catalog.string_to_array(v_colunas, ',')) AS c));
            EXECUTE pg_catalog.format('DROP TRIGGER IF EXISTS restricao_usuario_exclusao ON %s', v_tabela);
            EXECUTE pg_catalog.format('CREATE CONSTRAINT TRIGGER restricao_usuario_exclusao AFTER DELETE ON %s'
                                      ' DEFERRABLE INITIALLY DEFERRED FOR EACH ROW'
                                      ' EXECUTE FUNCTION kavro.restricao_usuario(%L, %s)',
                                      v_tabela, v_pai,
                                      (SELECT pg_catalog.string_agg(pg_catalog.quote_literal(c), ', ')
                                         FROM pg_catalog.unnest(pg_catalog.string_to_array(v_colunas, ',')) AS c));
        END IF;
    END LOOP;
END
$$;
