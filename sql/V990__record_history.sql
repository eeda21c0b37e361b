-- Change history of every registry record.
--
-- Every table the module's windows write is audited. A row is filed under its record's key
-- (CHAVE: the key columns' values joined by "/", each as jsonb writes it) and, for the rows of a
-- record's child grids, also under the parent record's key (CHAVE_PAI: the parent's key columns
-- as the child holds them, named alike in both tables), so that the history of a record reads
-- its own rows and its children's through the index of each, whatever the audit's size.
-- Materials and products keep their filing: both under the material's code.

ALTER TABLE tavrolin$aud.log_auditoria ADD COLUMN IF NOT EXISTS chave_pai varchar(200);

ALTER TABLE tavrolin$aud.tabela_auditada
    ADD COLUMN IF NOT EXISTS tabela_pai varchar(128),   -- schema.table of the parent record
    ADD COLUMN IF NOT EXISTS colunas_pai varchar(256);  -- the parent's key columns, comma-separated

-- The history's pages: newest first, the row's id breaking ties of the same second.
DROP INDEX IF EXISTS tavrolin$aud.log_auditoria_chave_ix;
CREATE INDEX IF NOT EXISTS log_auditoria_registro_ix
    ON tavrolin$aud.log_auditoria (dono, tabela, chave, data DESC, id_log_auditoria DESC);
CREATE INDEX IF NOT EXISTS log_auditoria_pai_ix
    ON tavrolin$aud.log_auditoria (dono, tabela, chave_pai, data DESC, id_log_auditoria DESC)
    WHERE chave_pai IS NOT NULL;

-- (Re)makes the audit trigger of a table from its columns as they are now. p_coluna_chave names
-- the key column, or several separated by commas; the parent's columns come from
-- tavrolin$aud.tabela_auditada.
CREATE OR REPLACE FUNCTION tavrolin$aud.gera_auditoria(p_tabela text, p_coluna_chave text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $gera$
DECLARE
    v_tabela  oid := p_tabela::regclass::oid;
    v_esquema text;
    v_nome    text;
    v_funcao  text;
    v_campos  text;
    v_pai     text;
    v_chave   text;
    v_chave_pai text := 'NULL';
    v_coluna  text;
BEGIN
    IF NOT kavro.tabela_do_modulo(v_tabela) THEN
        RAISE EXCEPTION 'Somente tabelas do módulo são auditadas: %.', p_tabela;
    END IF;
    SELECT n.nspname, c.relname INTO v_esquema, v_nome
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.oid = v_tabela;
    SELECT t.colunas_pai INTO v_pai FROM tavrolin$aud.tabela_auditada t WHERE t.tabela = p_tabela;
    FOREACH v_coluna IN ARRAY pg_catalog.string_to_array(p_coluna_chave, ',')
                              || coalesce(pg_catalog.string_to_array(v_pai, ','), '{}') LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                        WHERE a.attrelid = v_tabela AND a.attname = pg_catalog.btrim(v_coluna) AND a.attnum > 0
                          AND NOT a.attisdropped) THEN
            RAISE EXCEPTION 'A tabela % não tem a coluna %.', p_tabela, v_coluna;
        END IF;
    END LOOP;
    SELECT pg_catalog.string_agg(pg_catalog.format(
               'pg_catalog.to_jsonb(coalesce(NEW.%1$I, OLD.%1$I)) #>> ''{}''', pg_catalog.btrim(c)), ', ')
      INTO v_chave FROM pg_catalog.unnest(pg_catalog.string_to_array(p_coluna_chave, ',')) AS c;
    v_chave := 'pg_catalog.concat_ws(''/'', ' || v_chave || ')';
    IF v_pai IS NOT NULL THEN
        SELECT pg_catalog.string_agg(pg_catalog.format(
                   'pg_catalog.to_jsonb(coalesce(NEW.%1$I, OLD.%1$I)) #>> ''{}''', pg_catalog.btrim(c)), ', ')
          INTO v_chave_pai FROM pg_catalog.unnest(pg_catalog.string_to_array(v_pai, ',')) AS c;
        v_chave_pai := 'pg_catalog.concat_ws(''/'', ' || v_chave_pai || ')';
    END IF;
    v_funcao := pg_catalog.format('tavrolin$aud.%I', 'audita__' || v_esquema || '__' || v_nome);
    SELECT pg_catalog.string_agg(pg_catalog.format(
               'CASE WHEN NEW.%1$I IS DISTINCT FROM OLD.%1$I THEN %2$L || tavrolin$aud.valor(pg_catalog.to_jsonb(OLD.%1$I))'
               ' || ''»'' || tavrolin$aud.valor(pg_catalog.to_jsonb(NEW.%1$I)) END',
               a.attname, pg_catalog.upper(a.attname) || ':'), E',\n        ' ORDER BY a.attnum)
      INTO v_campos
      FROM pg_catalog.pg_attribute a
     WHERE a.attrelid = v_tabela AND a.attnum > 0 AND NOT a.attisdropped;
    EXECUTE pg_catalog.format($f$
CREATE OR REPLACE FUNCTION %1$s() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $corpo$
DECLARE
    v_valores text;
BEGIN
    IF TG_RELID <> %2$s OR TG_WHEN <> 'AFTER' OR TG_LEVEL <> 'ROW' THEN
        RAISE EXCEPTION 'Este gatilho de auditoria é da tabela %3$s.';
    END IF;
    v_valores := pg_catalog.array_to_string(ARRAY[
        %4$s], '#');
    IF TG_OP = 'UPDATE' AND v_valores = '' THEN
        RETURN NULL;
    END IF;
    INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, chave_pai, operacao, valores1)
    VALUES (localtimestamp(0), session_user, %5$L, %6$L, %7$s, %8$s, pg_catalog.left(TG_OP, 1), v_valores);
    RETURN NULL;
END
$corpo$$f$, v_funcao, v_tabela, p_tabela, v_campos, pg_catalog.upper(v_esquema), pg_catalog.upper(v_nome),
                              v_chave, v_chave_pai);
    EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s() FROM PUBLIC', v_funcao);
    EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON %s'
                              ' FOR EACH ROW EXECUTE FUNCTION %s()', v_nome || '_auditoria', v_tabela::regclass,
                              v_funcao);
END
$gera$;

-- The audited tables: the record's key, and for a child grid's rows the parent and its key.
INSERT INTO tavrolin$aud.tabela_auditada (tabela, coluna_chave, tabela_pai, colunas_pai)
SELECT t, k, p, c FROM (VALUES
    -- the material's rows
    ('kavro_mat.conversao_unidade', 'codigo_material,unidade_medida_conversao', 'kavro_mat.material', 'codigo_material'),
    ('kavro_mat.unidade_equivalente', 'id_unidade_equivalente', 'kavro_mat.material', 'codigo_material'),
    ('kavro_mat.estoque', 'codigo_almoxarifado,codigo_material', 'kavro_mat.material', 'codigo_material'),
    ('kavro_mat.material_fornecedor', 'sequencial_material_fornecedor', 'kavro_mat.material', 'codigo_material'),
    ('kavro_mat.observacao_material', 'id_observacao_material', 'kavro_mat.material', 'codigo_material'),
    -- the product's rows
    ('kavro_ven.item_preco', 'sequencial_item_preco', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.composicao', 'sequencial_composicao', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.composicao_rastreabilidade', 'id_composicao_rastreabilidade', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.grupo_produto', 'id_grupo_produto', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.produto_similar_pallet', 'id_produto_similar_pallet', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.produto_pcp', 'id_produto_pcp', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.composicao_certificado', 'id_composicao_certificado', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.tabela_nutricional', 'id_tabela_nutricional', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.produto_ean', 'id_produto_ean', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.produto_template_exportacao', 'id_produto_template_exportacao', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_agr.receituario', 'id_receituario', 'kavro_ven.produto', 'sequencial_produto'),
    ('kavro_ven.cota_venda_produto', 'id_cota_venda_produto', 'kavro_ven.produto', 'sequencial_produto'),
    -- the simple registries
    ('kavro_mat.marca', 'codigo_marca', NULL, NULL),
    ('kavro_mat.identificacao', 'codigo_identificacao', NULL, NULL),
    ('kavro_mat.unidade_medida', 'codigo_unidade_medida', NULL, NULL),
    ('kavro_ven.embalagem', 'id_embalagem', NULL, NULL),
    ('kavro_ven.tipo_conservacao', 'id_tipo_conservacao', NULL, NULL),
    -- families
    ('kavro_mat.familia', 'codigo_familia', NULL, NULL),
    ('kavro_mat.familia_tamanho', 'codigo_familia,id_tamanho', 'kavro_mat.familia', 'codigo_familia'),
    ('kavro_mat.familia_unidade_medida', 'codigo_familia,codigo_unidade_medida', 'kavro_mat.familia', 'codigo_familia'),
    -- groups
    ('kavro_mat.grupo', 'codigo_familia,codigo_grupo', NULL, NULL),
    ('kavro_mat.grupo_fornecedor', 'codigo_familia,codigo_grupo,codigo_fornecedor', 'kavro_mat.grupo',
     'codigo_familia,codigo_grupo'),
    ('kavro_mat.grupo_usuario', 'codigo_familia,codigo_grupo,usuario', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
    ('kavro_mat.grupo_objeto_empenho', 'id_grupo_objeto_empenho', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
    ('kavro_mat.grupo_conta_contabil', 'id_grupo_conta_contabil', 'kavro_mat.grupo', 'codigo_familia,codigo_grupo'),
    ('kavro_mat.grupo_conta_venda_categoria', 'id_grupo_conta_venda_categoria', 'kavro_mat.grupo_conta_contabil',
     'id_grupo_conta_contabil'),
    ('kavro_mat.grupo_conta_estoque_categoria', 'id_grupo_conta_est_categoria', 'kavro_mat.grupo_conta_contabil',
     'id_grupo_conta_contabil'),
    ('kavro_mat.grupo_parametro_transferencia', 'id_grupo_parametro_tran', 'kavro_mat.grupo',
     'codigo_familia,codigo_grupo'),
    -- warehouses and their addresses
    ('kavro_mat.almoxarifado', 'codigo_almoxarifado', NULL, NULL),
    ('kavro_mat.endereco_almoxarifado', 'id_endereco_almoxarifado', 'kavro_mat.almoxarifado', 'codigo_almoxarifado'),
    -- product lines
    ('kavro_ven.linha', 'sequencial_linha', NULL, NULL),
    ('kavro_ven.linha_representante', 'sequencial_linha_representante', 'kavro_ven.linha', 'sequencial_linha'),
    ('kavro_ven.linha_cidade', 'id_linha_cidade', 'kavro_ven.linha', 'sequencial_linha'),
    ('kavro_ven.linha_cliente', 'id_linha_cliente', 'kavro_ven.linha', 'sequencial_linha'),
    -- ICMS groups, their rules and the rules' rows
    ('kavro_ven.grupo_icms', 'sequencial_grupo_icms', NULL, NULL),
    ('kavro_ven.item_grupo_icms', 'sequencial_item_grupo_icms', 'kavro_ven.grupo_icms', 'sequencial_grupo_icms'),
    ('kavro_ven.item_grupo_icms_imposto', 'id_item_grupo_icms_imposto', 'kavro_ven.item_grupo_icms',
     'sequencial_item_grupo_icms'),
    ('kavro_ven.item_grupo_icms_produto_pauta', 'id_item_grupo_icms_prod_pauta', 'kavro_ven.item_grupo_icms',
     'sequencial_item_grupo_icms'),
    ('kavro_ven.grupo_icms_beneficio_fiscal', 'id_grupo_icms_beneficio_fiscal', 'kavro_ven.item_grupo_icms',
     'sequencial_item_grupo_icms'),
    -- fiscal classifications
    ('kavro_fis.classificacao_fiscal', 'id_classificacao_fiscal', NULL, NULL),
    ('kavro_fis.classificacao_fiscal_fcp', 'id_classificacao_fiscal_fcp', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal'),
    ('kavro_fis.classificacao_fiscal_cfop', 'id_classificacao_fiscal_cfop', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal'),
    ('kavro_fis.classificacao_fiscal_pc', 'id_classificacao_pc', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal'),
    ('kavro_fis.classificacao_fiscal_pc_fisica', 'id_classificacao_pc_fisica', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal'),
    ('kavro_fis.classificacao_fiscal_cliente', 'id_cf_cliente', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal'),
    ('kavro_fis.classificacao_fis_sem_ipi', 'id_classificacao_fis_sem_ipi', 'kavro_fis.classificacao_fiscal',
     'id_classificacao_fiscal')
) AS v(t, k, p, c)
WHERE pg_catalog.to_regclass(t) IS NOT NULL AND k IS NOT NULL
ON CONFLICT (tabela) DO UPDATE SET coluna_chave = EXCLUDED.coluna_chave, tabela_pai = EXCLUDED.tabela_pai,
                                   colunas_pai = EXCLUDED.colunas_pai;

SELECT tavrolin$aud.gera_auditoria(tabela, coluna_chave) FROM tavrolin$aud.tabela_auditada;
