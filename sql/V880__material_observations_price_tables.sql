-- A material's dated observations, and the company's price tables with the products they price.

-- Observations of a material: the database stamps when and by whom each was written.
CREATE SEQUENCE kavro_mat.sq_observacao_material;
CREATE TABLE kavro_mat.observacao_material (
    id_observacao_material integer NOT NULL DEFAULT nextval('kavro_mat.sq_observacao_material'),
    codigo_material        integer NOT NULL,
    data                   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    usuario                varchar(60) NOT NULL DEFAULT session_user,
    observacao             varchar(200),
    CONSTRAINT observacao_material_pk PRIMARY KEY (id_observacao_material),
    CONSTRAINT observacao_material_material_fk FOREIGN KEY (codigo_material) REFERENCES kavro_mat.material
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_mat.sq_observacao_material OWNED BY kavro_mat.observacao_material.id_observacao_material;
-- The list of one material, newest first.
CREATE INDEX observacao_material_material_ix
    ON kavro_mat.observacao_material (codigo_material, data DESC, id_observacao_material DESC);

-- Date and user are the server's: set on insert whatever the statement says, and kept by updates.
CREATE OR REPLACE FUNCTION kavro_mat.observacao_material_carimbo() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.data := localtimestamp(0);
        NEW.usuario := session_user;
    ELSE
        NEW.data := OLD.data;
        NEW.usuario := OLD.usuario;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.observacao_material_carimbo() FROM PUBLIC;
CREATE TRIGGER observacao_material_carimbo
    BEFORE INSERT OR UPDATE ON kavro_mat.observacao_material
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.observacao_material_carimbo();

-- The supplier rows of a material are listed per material.
CREATE INDEX IF NOT EXISTS material_fornecedor_material_ix
    ON kavro_mat.material_fornecedor (codigo_material, sequencial_material_fornecedor);

-- Price tables of the companies (kept by sales; this module only includes products in them).
CREATE SEQUENCE kavro_ven.sq_tabela_preco;
CREATE TABLE kavro_ven.tabela_preco (
    sequencial_tabela_preco integer NOT NULL DEFAULT nextval('kavro_ven.sq_tabela_preco'),
    numero_tabela           varchar(10) NOT NULL,
    codigo_empresa          integer NOT NULL,
    descricao               varchar(30) NOT NULL,
    cancelado               integer NOT NULL DEFAULT 0 CHECK (cancelado IN (0, 1)),
    CONSTRAINT tabela_preco_pk PRIMARY KEY (sequencial_tabela_preco),
    CONSTRAINT tabela_preco_numero_uk UNIQUE (codigo_empresa, numero_tabela),
    CONSTRAINT tabela_preco_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES kavro_fis.empresa
);
ALTER SEQUENCE kavro_ven.sq_tabela_preco OWNED BY kavro_ven.tabela_preco.sequencial_tabela_preco;

-- A product's price in a table, with what the sale may do with it.
CREATE SEQUENCE kavro_ven.sq_item_preco;
CREATE TABLE kavro_ven.item_preco (
    sequencial_item_preco   integer NOT NULL DEFAULT nextval('kavro_ven.sq_item_preco'),
    sequencial_tabela_preco integer NOT NULL,
    sequencial_produto      integer NOT NULL,
    preco                   numeric(15, 4) NOT NULL DEFAULT 0 CHECK (preco >= 0),
    permite_desconto        integer NOT NULL DEFAULT 0 CHECK (permite_desconto IN (0, 1)),
    venda_liberada          integer NOT NULL DEFAULT 1 CHECK (venda_liberada IN (0, 1)),
    permite_alterar_preco   integer NOT NULL DEFAULT 0 CHECK (permite_alterar_preco IN (0, 1)),
    sob_consulta            integer NOT NULL DEFAULT 0 CHECK (sob_consulta IN (0, 1)),
    data_inclusao           timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    usuario_inclusao        varchar(60) NOT NULL DEFAULT session_user,
    CONSTRAINT item_preco_pk PRIMARY KEY (sequencial_item_preco),
    CONSTRAINT item_preco_uk UNIQUE (sequencial_tabela_preco, sequencial_produto),
    CONSTRAINT item_preco_tabela_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES kavro_ven.tabela_preco
        ON DELETE CASCADE,
    CONSTRAINT item_preco_produto_fk FOREIGN KEY (sequencial_produto) REFERENCES kavro_ven.produto
        ON DELETE CASCADE
);
ALTER SEQUENCE kavro_ven.sq_item_preco OWNED BY kavro_ven.item_preco.sequencial_item_preco;
CREATE INDEX item_preco_produto_ix ON kavro_ven.item_preco (sequencial_produto);

-- An item goes only into a table in force of a company the login may use.
CREATE OR REPLACE FUNCTION kavro_ven.item_preco_tabela_valida() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_tabela kavro_ven.tabela_preco%ROWTYPE;
BEGIN
    SELECT * INTO v_tabela FROM kavro_ven.tabela_preco WHERE sequencial_tabela_preco = NEW.sequencial_tabela_preco;
    IF NOT FOUND OR v_tabela.cancelado = 1 THEN
        RAISE EXCEPTION 'A tabela de preço % não existe mais ou foi cancelada.',
            coalesce(v_tabela.numero_tabela, NEW.sequencial_tabela_preco::text);
    END IF;
    IF kavro.permissao_empresa(v_tabela.codigo_empresa) <> 1 THEN
        RAISE EXCEPTION 'Atenção! A empresa % não é permitida ao usuário %.', v_tabela.codigo_empresa, session_user;
    END IF;
    NEW.data_inclusao := localtimestamp(0);
    NEW.usuario_inclusao := session_user;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION kavro_ven.item_preco_tabela_valida() FROM PUBLIC;
CREATE TRIGGER item_preco_tabela_valida
    BEFORE INSERT OR UPDATE ON kavro_ven.item_preco
    FOR EACH ROW EXECUTE FUNCTION kavro_ven.item_preco_tabela_valida();

-- KAVRO_VEN.PKG_ITEM_PRECO.INCLUI_PRODUTO_ITEM_PRECO: includes a product in the price tables of the
-- company that owns its material's default warehouse, at the price and with the flags given.
--   p_escolha_user 1 ("Todas"): every table in force of that company that does not hold the product
--     yet (p_sequencial_tabela_preco is not read);
--   p_escolha_user 2 ("Específica"): the table p_sequencial_tabela_preco, which must be in force, of
--     that company, and not hold the product yet.
-- Returns how many items were written. With produto_principal_tab_preco = 1 only a principal
-- product (sales unit = the material's main unit, one per box) may be included.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_item_preco__inclui_produto_item_preco(
    p_preco numeric, p_sequencial_produto numeric, p_sequencial_tabela_preco numeric, p_escolha_user numeric,
    permite_desconto numeric, venda_liberada numeric, permite_alterar_preco numeric, sob_consulta numeric)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_produto  kavro_ven.produto%ROWTYPE;
    v_unidade  varchar;
    v_empresa  integer;
    v_tabela   kavro_ven.tabela_preco%ROWTYPE;
    v_flags    integer[] := ARRAY[permite_desconto, venda_liberada, permite_alterar_preco, sob_consulta];
    v_incluidos integer;
BEGIN
    IF p_escolha_user IS NULL OR p_escolha_user NOT IN (1, 2) THEN
        RAISE EXCEPTION 'Opção de inclusão inválida: %.', coalesce(p_escolha_user::text, '(vazia)');
    END IF;
    IF p_preco IS NULL OR p_preco < 0 THEN
        RAISE EXCEPTION 'O preço deve ser informado e não pode ser negativo.';
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(v_flags) f WHERE f IS NULL OR f NOT IN (0, 1)) THEN
        RAISE EXCEPTION 'As opções do item de preço devem ser 0 ou 1.';
    END IF;
    SELECT * INTO v_produto FROM kavro_ven.produto WHERE sequencial_produto = p_sequencial_produto;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Produto % não encontrado.', coalesce(p_sequencial_produto::text, '(vazio)');
    END IF;
    SELECT m.codigo_unidade_medida, a.codigo_empresa INTO v_unidade, v_empresa
      FROM kavro_mat.material m
      LEFT JOIN kavro_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado
     WHERE m.codigo_material = v_produto.codigo_material;
    IF (SELECT produto_principal_tab_preco FROM kavro.config_kavro LIMIT 1) = 1
       AND NOT (v_produto.codigo_unidade_medida IS NOT DISTINCT FROM v_unidade AND v_produto.quantidade_caixa = 1) THEN
        RAISE EXCEPTION '"%" - não é um produto principal.!', v_produto.codigo_produto;
    END IF;

    IF p_escolha_user = 1 THEN
        INSERT INTO kavro_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco, permite_desconto,
               venda_liberada, permite_alterar_preco, sob_consulta)
        SELECT t.sequencial_tabela_preco, v_produto.sequencial_produto, p_preco, v_flags[1], v_flags[2], v_flags[3],
               v_flags[4]
          FROM kavro_ven.tabela_preco t
         WHERE t.codigo_empresa = v_empresa AND t.cancelado <> 1
           AND NOT EXISTS (SELECT 1 FROM kavro_ven.item_preco i
                            WHERE i.sequencial_tabela_preco = t.sequencial_tabela_preco
                              AND i.sequencial_produto = v_produto.sequencial_produto)
         ORDER BY t.sequencial_tabela_preco;
        GET DIAGNOSTICS v_incluidos = ROW_COUNT;
        RETURN v_incluidos;
    END IF;

    SELECT * INTO v_tabela FROM kavro_ven.tabela_preco WHERE sequencial_tabela_preco = p_sequencial_tabela_preco;
    IF NOT FOUND OR v_tabela.cancelado = 1 THEN
        RAISE EXCEPTION 'A tabela de preço % não existe mais ou foi cancelada.',
            coalesce(v_tabela.numero_tabela, p_sequencial_tabela_preco::text, '(vazia)');
    END IF;
    IF v_tabela.codigo_empresa IS DISTINCT FROM v_empresa THEN
        RAISE EXCEPTION 'A tabela de preço % não é da empresa do almoxarifado padrão do produto %.',
            v_tabela.numero_tabela, v_produto.codigo_produto;
    END IF;
    IF EXISTS (SELECT 1 FROM kavro_ven.item_preco i
                WHERE i.sequencial_tabela_preco = v_tabela.sequencial_tabela_preco
                  AND i.sequencial_produto = v_produto.sequencial_produto) THEN
        RAISE EXCEPTION 'O produto % já está na tabela de preço %.', v_produto.codigo_produto, v_tabela.numero_tabela;
    END IF;
    INSERT INTO kavro_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco, permite_desconto,
           venda_liberada, permite_alterar_preco, sob_consulta)
    VALUES (v_tabela.sequencial_tabela_preco, v_produto.sequencial_produto, p_preco, v_flags[1], v_flags[2],
            v_flags[3], v_flags[4]);
    RETURN 1;
END
$$;
REVOKE ALL ON FUNCTION kavro_ven.pkg_item_preco__inclui_produto_item_preco(numeric, numeric, numeric, numeric,
    numeric, numeric, numeric, numeric) FROM PUBLIC;

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('item_preco_uk', 'O produto já está nesta tabela de preço.'),
 ('observacao_material_material_fk', 'Material não cadastrado: grave o material antes de suas observações.')
ON CONFLICT DO NOTHING;
