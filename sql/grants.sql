-- Re-applied by scripts/db-init after every upgrade. kavro_user, the role of every login of the
-- module, reads the module's schemas and writes only the tables the module's windows write; it
-- runs the routines the module calls, and no routine is executable by PUBLIC (see
-- docs/database.md, "Who may execute what").
GRANT USAGE ON SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger, kavro_pcp,
    kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT SELECT ON ALL TABLES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger, kavro_pcp,
    kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven,
    kavro_fin, kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud FROM kavro_user;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin,
    kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;

-- What the module writes. Every other table stands in for a part of the ERP that keeps it (companies,
-- balances, accounts, customers, the materials parameters, ...) or is written only by the
-- installation's routines (grants, audit and history, integration log): logins read it.
DO $$
DECLARE
    v_tabela   text;
    v_direitos text;
BEGIN
    FOR v_tabela, v_direitos IN
        SELECT t, d FROM (VALUES
            -- the host's hand-over rows (row-level security: each login its own)
            ('kavro.kavro_session', 'INSERT, UPDATE, DELETE'),
            -- items and their rows
            ('kavro_mat.material', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.conversao_unidade', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.unidade_equivalente', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.estoque', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.material_fornecedor', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.observacao_material', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.produto', 'INSERT, UPDATE, DELETE'),
            -- a product is only included in price tables (kavro_ven.pkg_item_preco__inclui_produto_item_preco)
            ('kavro_ven.item_preco', 'INSERT'),
            ('kavro_ven.composicao', 'INSERT, UPDATE, DELETE'),
            -- a product's traceability, similar and pallet-similar rows are only added and removed
            ('kavro_ven.composicao_rastreabilidade', 'INSERT, DELETE'),
            ('kavro_ven.grupo_produto', 'INSERT, DELETE'),
            ('kavro_ven.produto_similar_pallet', 'INSERT, DELETE'),
            ('kavro_ven.produto_pcp', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.composicao_certificado', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.tabela_nutricional', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.produto_ean', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.produto_template_exportacao', 'INSERT, UPDATE, DELETE'),
            ('kavro_agr.receituario', 'INSERT, UPDATE, DELETE'),
            -- a product's quotas are only added and removed
            ('kavro_ven.cota_venda_produto', 'INSERT, DELETE'),
            -- the registries of the module
            ('kavro_mat.marca', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.identificacao', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.unidade_medida', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.embalagem', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.tipo_conservacao', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.familia', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.familia_tamanho', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.familia_unidade_medida', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_fornecedor', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_objeto_empenho', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_conta_contabil', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_conta_venda_categoria', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_conta_estoque_categoria', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.grupo_parametro_transferencia', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.almoxarifado', 'INSERT, UPDATE, DELETE'),
            ('kavro_mat.endereco_almoxarifado', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.linha', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.linha_representante', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.linha_cidade', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.linha_cliente', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.grupo_icms', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.item_grupo_icms', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.item_grupo_icms_imposto', 'INSERT, UPDATE, DELETE'),
            ('kavro_ven.item_grupo_icms_produto_pauta', 'INSERT, DELETE'),
            ('kavro_ven.grupo_icms_beneficio_fiscal', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal_fcp', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal_cfop', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal_pc', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal_pc_fisica', 'INSERT, UPDATE, DELETE'),
            ('kavro_fis.classificacao_fiscal_cliente', 'INSERT, UPDATE, DELETE'),
            -- a classification's customers with IPI suspension are only linked and unlinked
            ('kavro_fis.classificacao_fis_sem_ipi', 'INSERT, DELETE'),
            -- the local copy of the fiscal service's NCM table (the NCM window's download)
            ('kavro_fis.ncm_ws', 'INSERT, UPDATE'),
            -- a session's accounting inconsistencies (its own routines write and empty them)
            ('kavro_fis.inconsistencia_contabilizacao', 'INSERT, DELETE'),
            -- the technical sheet keeps the path of its document; the rest is the production module's
            ('kavro_pcp.ficha_tecnica', 'UPDATE (caminho_documento)')
        ) AS w(t, d)
        WHERE pg_catalog.to_regclass(t) IS NOT NULL
    LOOP
        EXECUTE pg_catalog.format('GRANT %s ON %s TO kavro_user', v_direitos, v_tabela);
    END LOOP;
END
$$;

-- The value lists are written through their view (kavro.clausula_in, each connection its own rows).
GRANT INSERT, UPDATE, DELETE ON kavro.clausula_in TO kavro_user;

-- The audit triggers follow the columns their tables have now.
SELECT tavrolin$aud.gera_auditoria(tabela, coluna_chave) FROM tavrolin$aud.tabela_auditada;

-- Routines: none for PUBLIC. kavro_user runs the ordinary ones (they act with the login's own
-- rights); of those that act with the installation's rights only the ones listed, each one the
-- module calls; trigger functions are run by no login, nor anything of the audit schema (a trigger fires without the right, and
-- nobody can attach one to a table of their own).
DO $$
DECLARE
    v_rotina regprocedure;
BEGIN
    FOR v_rotina IN
        SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',
                             'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh', 'tavrolin$aud')
           AND p.prokind IN ('f', 'p')
    LOOP
        EXECUTE pg_catalog.format('REVOKE ALL ON ROUTINE %s FROM PUBLIC, kavro_user', v_rotina);
    END LOOP;
    FOR v_rotina IN
        SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',
                             'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh')
           AND p.prokind IN ('f', 'p') AND NOT p.prosecdef
           AND p.prorettype <> 'pg_catalog.trigger'::pg_catalog.regtype
        UNION ALL
        SELECT pg_catalog.to_regprocedure(r) FROM pg_catalog.unnest(ARRAY[
            -- the user restrictions and the companies of the login, read by every window
            'kavro.pkg_kavro__get_no_insert()',
            'kavro.pkg_kavro__get_no_update()',
            'kavro.pkg_kavro__get_no_delete()',
            'kavro.permissao_empresa(numeric)',
            'kavro.usuario_administrador()',
            -- the restriction trigger asks whether this connection created a record
            'kavro.registro_novo(oid, text[])',
            -- grants of groups (administrators only, checked inside)
            'kavro_mat.pkg_grupo_usuario__adiciona_permissao(numeric, numeric, text, numeric, numeric, numeric,'
                ' numeric, numeric, numeric)',
            'kavro_mat.pkg_grupo_usuario__grava_permissao(numeric, numeric, text, numeric, numeric, numeric,'
                ' numeric, numeric, numeric)',
            'kavro_mat.pkg_grupo_usuario__exclui_permissao(numeric, numeric, text)',
            'kavro_mat.pkg_grupo_usuario__adiciona_permissoes(text, numeric, numeric, numeric, numeric, numeric,'
                ' numeric, numeric[], numeric[])',
            -- block and unblock of an item
            'kavro_mat.pkg_material__registra_bloqueio(numeric, numeric)',
            -- block and unblock of a storage address
            'kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio(numeric, numeric, varchar, varchar)',
            -- one attempt of a publication
            'kavro_mat.registra_integracao_log(integer, varchar, varchar, integer, text, text, text, varchar)'
        ]) AS r
        WHERE pg_catalog.to_regprocedure(r) IS NOT NULL
    LOOP
        EXECUTE pg_catalog.format('GRANT EXECUTE ON ROUTINE %s TO kavro_user', v_rotina);
    END LOOP;
END
$$;

-- Nobody draws the integration log's keys but its routine; what the access rules keep per
-- connection is not even read.
REVOKE USAGE, UPDATE ON SEQUENCE kavro_mat.sq_integracao_log FROM kavro_user;
REVOKE ALL ON kavro.clausula_in_sessao, kavro.registro_novo_sessao FROM kavro_user;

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
              ('kavro_mat.observacao_material', 'kavro_mat.material', 'codigo_material'),
              ('kavro_ven.item_preco', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_mat.familia_tamanho', 'kavro_mat.familia', 'codigo_familia'),
              ('kavro_mat.familia_unidade_medida', 'kavro_mat.familia', 'codigo_familia'),
              ('kavro_mat.grupo_fornecedor', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.grupo_objeto_empenho', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.grupo_conta_contabil', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.grupo_conta_venda_categoria', 'kavro_mat.grupo_conta_contabil', 'id_grupo_conta_contabil'),
              ('kavro_mat.grupo_conta_estoque_categoria', 'kavro_mat.grupo_conta_contabil', 'id_grupo_conta_contabil'),
              ('kavro_mat.grupo_parametro_transferencia', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
              ('kavro_mat.endereco_almoxarifado', 'kavro_mat.almoxarifado', 'codigo_almoxarifado'),
              ('kavro_ven.linha_representante', 'kavro_ven.linha', 'sequencial_linha'),
              ('kavro_ven.linha_cidade', 'kavro_ven.linha', 'sequencial_linha'),
              ('kavro_ven.linha_cliente', 'kavro_ven.linha', 'sequencial_linha'),
              ('kavro_ven.produto_pcp', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_ven.composicao_certificado', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_ven.tabela_nutricional', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_ven.produto_ean', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_ven.produto_template_exportacao', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_agr.receituario', 'kavro_ven.produto', 'sequencial_produto'),
              ('kavro_ven.item_grupo_icms', 'kavro_ven.grupo_icms', 'sequencial_grupo_icms'),
              ('kavro_ven.grupo_icms_beneficio_fiscal', 'kavro_ven.item_grupo_icms', 'sequencial_item_grupo_icms'),
              ('kavro_fis.classificacao_fiscal_cfop', 'kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal'),
              ('kavro_fis.classificacao_fiscal_pc', 'kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal'),
              ('kavro_fis.classificacao_fiscal_pc_fisica', 'kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal'),
              ('kavro_fis.classificacao_fiscal_cliente', 'kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal'),
              ('kavro_fis.classificacao_fis_sem_ipi', 'kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal')
          ) AS s(tabela, pai, colunas) ON pg_catalog.to_regclass(s.tabela) = c.oid
         WHERE c.relkind IN ('r', 'p')
           AND n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger', 'kavro_pcp',
                             'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh', 'tavrolin$aud')
           AND (pg_catalog.has_table_privilege('kavro_user', c.oid, 'INSERT, UPDATE, DELETE')
                OR pg_catalog.has_any_column_privilege('kavro_user', c.oid, 'UPDATE'))
           AND c.oid NOT IN (SELECT pg_catalog.to_regclass(x) FROM pg_catalog.unnest(ARRAY[
                   'kavro.kavro_session', 'kavro_fis.inconsistencia_contabilizacao', 'kavro_mat.integracao_api',
                   'kavro_mat.integracao_recurso', 'kavro_mat.integracao_log', 'kavro_fis.ncm_ws']) AS x
                              WHERE pg_catalog.to_regclass(x) IS NOT NULL)
    LOOP
        IF v_pai IS NULL THEN
            EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER restricao_usuario AFTER INSERT OR UPDATE OR DELETE'
                                      ' ON %s FOR EACH ROW EXECUTE FUNCTION kavro.restricao_usuario()', v_tabela);
            -- What this connection creates, it may go on saving (kavro.marca_registro_novo).
            IF kavro.chave_primaria(v_tabela) IS NOT NULL THEN
                EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER registro_novo AFTER INSERT ON %s'
                                          ' FOR EACH ROW EXECUTE FUNCTION kavro.marca_registro_novo()', v_tabela);
            END IF;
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
