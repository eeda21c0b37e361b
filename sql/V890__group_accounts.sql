-- Accounting accounts of a material group per company: one row per group and company naming the
-- ledger accounts (and the history of each entry) the ERP posts the group's items to, with the
-- sales account per order category and the stock account per entry-note category below it.

-- An affiliated branch keeps a chart of accounts of its own; the others post to their head's.
ALTER TABLE kavro_fis.filial ADD COLUMN IF NOT EXISTS coligada integer NOT NULL DEFAULT 0;

-- Categories of entry notes (kept by the purchasing module).
CREATE TABLE IF NOT EXISTS kavro_mat.categoria_nota_entrada (
    sequencial_categoria_entrada integer NOT NULL,
    descricao                    varchar(100) NOT NULL,
    ativa                        integer NOT NULL DEFAULT 1,
    CONSTRAINT categoria_nota_entrada_pk PRIMARY KEY (sequencial_categoria_entrada)
);

CREATE SEQUENCE kavro_mat.sq_grupo_conta_contabil;
CREATE SEQUENCE kavro_mat.sq_grupo_conta_venda_categoria;
CREATE SEQUENCE kavro_mat.sq_grupo_conta_est_categoria;

CREATE TABLE kavro_mat.grupo_conta_contabil (
    id_grupo_conta_contabil        integer NOT NULL DEFAULT nextval('kavro_mat.sq_grupo_conta_contabil'),
    codigo_familia                 integer NOT NULL,
    codigo_grupo                   integer NOT NULL,
    codigo_empresa                 integer NOT NULL,
    conta_estoque                  integer,
    id_historico_estoque           integer,
    conta_devolucao_venda          integer,
    id_historico_devolucao_venda   integer,
    conta_devolucao_compra         integer,
    id_historico_devolucao_compra  integer,
    conta_venda                    integer,
    id_historico_venda             integer,
    conta_custo                    integer,
    id_historico_custo             integer,
    conta_transferencia_expedida   integer,
    id_historico_transf_expedida   integer,
    conta_transferencia_recebida   integer,
    id_historico_transf_recebida   integer,
    conta_acerto_estoque_entrada   integer,
    id_hist_acerto_estoque_entrada integer,
    conta_acerto_estoque_saida     integer,
    id_hist_acerto_estoque_saida   integer,
    conta_ordem_producao           integer,
    id_historico_ordem_producao    integer,
    conta_despesa_estoque          integer,
    id_historico_despesa_estoque   integer,
    conta_ajuste_saida             integer,
    id_historico_ajuste_saida      integer,
    codigo_obj_custo_ajuste_saida  integer,
    CONSTRAINT grupo_conta_contabil_pk PRIMARY KEY (id_grupo_conta_contabil),
    CONSTRAINT grupo_conta_contabil_grupo_fk FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES kavro_mat.grupo ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT grupo_conta_contabil_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES kavro_fis.empresa,
    CONSTRAINT grupo_conta_contabil_objeto_fk FOREIGN KEY (codigo_obj_custo_ajuste_saida)
        REFERENCES kavro_ger.objeto_custo
);
CREATE INDEX grupo_conta_contabil_grupo_ix ON kavro_mat.grupo_conta_contabil (codigo_familia, codigo_grupo);

-- Every account and history column names a ledger account and a history.
DO $$
DECLARE
    v_coluna text;
BEGIN
    FOREACH v_coluna IN ARRAY ARRAY['conta_estoque', 'conta_devolucao_venda', 'conta_devolucao_compra', 'conta_venda',
            'conta_custo', 'conta_transferencia_expedida', 'conta_transferencia_recebida',
            'conta_acerto_estoque_entrada', 'conta_acerto_estoque_saida', 'conta_ordem_producao',
            'conta_despesa_estoque', 'conta_ajuste_saida'] LOOP
        EXECUTE format('ALTER TABLE kavro_mat.grupo_conta_contabil ADD CONSTRAINT %I FOREIGN KEY (%I)'
                       ' REFERENCES kavro_fis.conta_contabil', 'gcc_' || v_coluna || '_fk', v_coluna);
    END LOOP;
    FOREACH v_coluna IN ARRAY ARRAY['id_historico_estoque', 'id_historico_devolucao_venda',
            'id_historico_devolucao_compra', 'id_historico_venda', 'id_historico_custo',
            'id_historico_transf_expedida', 'id_historico_transf_recebida', 'id_hist_acerto_estoque_entrada',
            'id_hist_acerto_estoque_saida', 'id_historico_ordem_producao', 'id_historico_despesa_estoque',
            'id_historico_ajuste_saida'] LOOP
        EXECUTE format('ALTER TABLE kavro_mat.grupo_conta_contabil ADD CONSTRAINT %I FOREIGN KEY (%I)'
                       ' REFERENCES kavro_fis.historico', 'gcc_' || v_coluna || '_fk', v_coluna);
    END LOOP;
END
$$;

CREATE TABLE kavro_mat.grupo_conta_venda_categoria (
    id_grupo_conta_venda_categoria integer NOT NULL DEFAULT nextval('kavro_mat.sq_grupo_conta_venda_categoria'),
    id_grupo_conta_contabil        integer NOT NULL,
    sequencial_categoria_pedido    integer NOT NULL,
    codigo_conta_contabil          integer NOT NULL,
    CONSTRAINT grupo_conta_venda_categoria_pk PRIMARY KEY (id_grupo_conta_venda_categoria),
    CONSTRAINT grupo_conta_venda_categoria_conta_fk FOREIGN KEY (id_grupo_conta_contabil)
        REFERENCES kavro_mat.grupo_conta_contabil ON DELETE CASCADE,
    CONSTRAINT grupo_conta_venda_categoria_cat_fk FOREIGN KEY (sequencial_categoria_pedido)
        REFERENCES kavro_ven.categoria_pedido,
    CONSTRAINT grupo_conta_venda_categoria_cc_fk FOREIGN KEY (codigo_conta_contabil)
        REFERENCES kavro_fis.conta_contabil
);
CREATE INDEX grupo_conta_venda_categoria_ix ON kavro_mat.grupo_conta_venda_categoria (id_grupo_conta_contabil);

CREATE TABLE kavro_mat.grupo_conta_estoque_categoria (
    id_grupo_conta_est_categoria integer NOT NULL DEFAULT nextval('kavro_mat.sq_grupo_conta_est_categoria'),
    id_grupo_conta_contabil      integer NOT NULL,
    sequencial_categoria_entrada integer NOT NULL,
    codigo_conta_contabil        integer NOT NULL,
    CONSTRAINT grupo_conta_estoque_categoria_pk PRIMARY KEY (id_grupo_conta_est_categoria),
    CONSTRAINT grupo_conta_estoque_categoria_conta_fk FOREIGN KEY (id_grupo_conta_contabil)
        REFERENCES kavro_mat.grupo_conta_contabil ON DELETE CASCADE,
    CONSTRAINT grupo_conta_estoque_categoria_cat_fk FOREIGN KEY (sequencial_categoria_entrada)
        REFERENCES kavro_mat.categoria_nota_entrada,
    CONSTRAINT grupo_conta_estoque_categoria_cc_fk FOREIGN KEY (codigo_conta_contabil)
        REFERENCES kavro_fis.conta_contabil
);
CREATE INDEX grupo_conta_estoque_categoria_ix ON kavro_mat.grupo_conta_estoque_categoria (id_grupo_conta_contabil);

-- The accounts a company posts to: its own and those of the company it is a branch of.
CREATE INDEX conta_contabil_empresa_conta ON kavro_fis.conta_contabil (codigo_empresa, conta);
CREATE INDEX filial_empresa_filial ON kavro_fis.filial (codigo_empresa_filial);

-- A login writes the accounts only of the companies it may use, and every account named takes
-- postings (it has no children).
CREATE OR REPLACE FUNCTION kavro_mat.grupo_conta_contabil_regras() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF kavro.permissao_empresa(NEW.codigo_empresa) <> 1 THEN
        RAISE EXCEPTION 'Atenção! A empresa % não é permitida ao usuário %.', NEW.codigo_empresa, session_user;
    END IF;
    IF EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f
                WHERE f.codigo_conta_contabil_pai IN (NEW.conta_estoque, NEW.conta_devolucao_venda,
                      NEW.conta_devolucao_compra, NEW.conta_venda, NEW.conta_custo, NEW.conta_transferencia_expedida,
                      NEW.conta_transferencia_recebida, NEW.conta_acerto_estoque_entrada,
                      NEW.conta_acerto_estoque_saida, NEW.conta_ordem_producao, NEW.conta_despesa_estoque,
                      NEW.conta_ajuste_saida)) THEN
        RAISE EXCEPTION 'A conta informada não é do último nível !';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.grupo_conta_contabil_regras() FROM PUBLIC;
CREATE TRIGGER grupo_conta_contabil_regras
    BEFORE INSERT OR UPDATE ON kavro_mat.grupo_conta_contabil
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.grupo_conta_contabil_regras();

CREATE OR REPLACE FUNCTION kavro_mat.grupo_conta_categoria_regras() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f WHERE f.codigo_conta_contabil_pai = NEW.codigo_conta_contabil) THEN
        RAISE EXCEPTION 'A conta informada não é do último nível !';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_conta_contabil g
                    WHERE g.id_grupo_conta_contabil = NEW.id_grupo_conta_contabil
                      AND kavro.permissao_empresa(g.codigo_empresa) = 1) THEN
        RAISE EXCEPTION 'Atenção! A empresa da conta do grupo não é permitida ao usuário %.', session_user;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.grupo_conta_categoria_regras() FROM PUBLIC;
CREATE TRIGGER grupo_conta_venda_categoria_regras
    BEFORE INSERT OR UPDATE ON kavro_mat.grupo_conta_venda_categoria
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.grupo_conta_categoria_regras();
CREATE TRIGGER grupo_conta_estoque_categoria_regras
    BEFORE INSERT OR UPDATE ON kavro_mat.grupo_conta_estoque_categoria
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.grupo_conta_categoria_regras();
