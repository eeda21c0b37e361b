-- The local copy of the fiscal service's NCM table, the routines that create or update fiscal
-- classifications from it, the replication mode, and the classifications whose CEST does not fit
-- their NCM.

-- What the fiscal service published, as last downloaded. Dates are the service's; an absent date is
-- Null (never a placeholder).
CREATE TABLE kavro_fis.ncm_ws (
    ncm                       varchar(10) NOT NULL,
    ncm_formatado             varchar(12),
    descricao                 varchar(4000),
    inicio_vigencia           timestamp(0),
    fim_vigencia              timestamp(0),
    codigo_situacao_pc_fisica varchar(2),
    aliquota_pis_fisica       numeric(7, 4),
    aliquota_cofins_fisica    numeric(7, 4),
    data_ultima_atualizacao   timestamp(0),
    CONSTRAINT ncm_ws_pk PRIMARY KEY (ncm),
    CONSTRAINT ncm_ws_ncm_ck CHECK (ncm ~ '^[0-9]+$')
);
CREATE INDEX ncm_ws_atualizacao_ix ON kavro_fis.ncm_ws (data_ultima_atualizacao);
CREATE INDEX ncm_ws_formatado_ix ON kavro_fis.ncm_ws (ncm_formatado);

-- Replication mode: a setting of the current transaction only, so that it ends with the
-- transaction whatever happens (commit, rollback, a failure halfway). Triggers that must not act
-- on replicated writes ask kavro.pkg_rpl__em_replicacao().
CREATE OR REPLACE FUNCTION kavro.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql VOLATILE AS $$
    SELECT pg_catalog.set_config('kavro.modo_replicacao', '1', true);
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql VOLATILE AS $$
    SELECT pg_catalog.set_config('kavro.modo_replicacao', '0', true);
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_rpl__em_replicacao() RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT coalesce(pg_catalog.current_setting('kavro.modo_replicacao', true), '0') = '1';
$$;

-- New validity dates of a classification, from the service's copy. Returns the rows changed.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_classificacao_fiscal__atualiza_ncm(
    p_id_classificacao_fiscal integer, p_inicio_vigencia timestamp, p_fim_vigencia timestamp) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_linhas integer;
BEGIN
    UPDATE kavro_fis.classificacao_fiscal
       SET inicio_vigencia = CAST(p_inicio_vigencia AS date),
           fim_vigencia = CAST(p_fim_vigencia AS date)
     WHERE id_classificacao_fiscal = p_id_classificacao_fiscal;
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    IF v_linhas = 0 THEN
        RAISE EXCEPTION 'Classificação Fiscal % não encontrada.', p_id_classificacao_fiscal;
    END IF;
    RETURN v_linhas;
END
$$;

-- A new classification for an NCM of the service. Its code is its key when the company numbers
-- codes like keys (p_igual_codigo 1), else the proposed code; its NCM is the formatted one when
-- the company keeps NCMs formatted (p_formatar 1). Returns the new key.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_classificacao_fiscal__incluir_ncm(
    p_desc_ncm varchar, p_igual_codigo integer, p_codigo_classificacao varchar, p_ncm varchar,
    p_ncm_formatado varchar, p_formatar integer, p_inicio_vigencia timestamp, p_fim_vigencia timestamp,
    p_cst_pis varchar, p_aliquota_pis numeric, p_aliquota_cofins numeric) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_id integer := nextval('kavro_fis.sq_classificacao_fiscal');
BEGIN
    IF coalesce(p_ncm, '') !~ '^[0-9]+$' THEN
        RAISE EXCEPTION 'NCM inválido: "%".', p_ncm;
    END IF;
    INSERT INTO kavro_fis.classificacao_fiscal
        (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao, inicio_vigencia, fim_vigencia,
         codigo_situacao_pc_fisica, aliquota_pis_fisica, aliquota_cofins_fisica)
    VALUES (v_id,
            CASE WHEN p_igual_codigo = 1 THEN CAST(v_id AS varchar) ELSE p_codigo_classificacao END,
            CASE WHEN p_formatar = 1 AND coalesce(p_ncm_formatado, '') <> '' THEN p_ncm_formatado ELSE p_ncm END,
            p_desc_ncm, CAST(p_inicio_vigencia AS date), CAST(p_fim_vigencia AS date),
            nullif(p_cst_pis, ''), p_aliquota_pis, p_aliquota_cofins);
    RETURN v_id;
END
$$;

-- The classifications whose CEST does not fit their NCM: a CEST that is not registered, or none
-- of whose permitted NCMs is the classification's NCM (digits compared) or, for those marked
-- "started by", a prefix of it. p_codigo_ncm '0' (or empty) takes every NCM, else only that NCM;
-- p_listar_todos 1 lists every classification with a CEST, fitting or not. The suggestion is the
-- CEST permitted for that exact NCM, else the one of the longest permitted prefix (lowest code
-- first), or Null when no CEST permits the NCM.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_cest_ncm_permitido__ppl_cest_divergente(
    p_codigo_ncm varchar, p_listar_todos integer)
RETURNS TABLE (id_classificacao_fiscal integer, codigo_classificacao varchar, codigo_ncm varchar,
               descricao varchar, codigo_cest_atual varchar, codigo_cest_sugerido varchar, atualiza integer)
LANGUAGE sql STABLE AS $$
    SELECT cf.id_classificacao_fiscal, cf.codigo_classificacao, cf.codigo_ncm,
           CAST(substr(cf.descricao, 1, 255) AS varchar), cf.codigo_cest, s.codigo_cest, 0
      FROM kavro_fis.classificacao_fiscal cf
      LEFT JOIN LATERAL (
           SELECT p.codigo_cest
             FROM kavro_fis.cest_ncm_permitido p
            WHERE kavro.so_numero(p.codigo_ncm) = kavro.so_numero(cf.codigo_ncm)
               OR (p.ncm_iniciado_por = 1
                   AND kavro.so_numero(cf.codigo_ncm) LIKE kavro.so_numero(p.codigo_ncm) || '%')
            ORDER BY (kavro.so_numero(p.codigo_ncm) = kavro.so_numero(cf.codigo_ncm)) DESC,
                     length(kavro.so_numero(p.codigo_ncm)) DESC, p.codigo_cest
            LIMIT 1) s ON true
     WHERE coalesce(btrim(cf.codigo_cest), '') <> ''
       AND (coalesce(p_codigo_ncm, '0') IN ('0', '')
            OR kavro.so_numero(cf.codigo_ncm) = kavro.so_numero(p_codigo_ncm))
       AND (p_listar_todos = 1
            OR NOT EXISTS (
                SELECT 1 FROM kavro_fis.cest_ncm_permitido p
                 WHERE p.codigo_cest = cf.codigo_cest
                   AND (kavro.so_numero(p.codigo_ncm) = kavro.so_numero(cf.codigo_ncm)
                        OR (p.ncm_iniciado_por = 1
                            AND kavro.so_numero(cf.codigo_ncm) LIKE kavro.so_numero(p.codigo_ncm) || '%'))))
     ORDER BY cf.codigo_ncm, cf.id_classificacao_fiscal;
$$;
