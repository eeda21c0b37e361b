-- Demo: more suppliers (two of them inactive), observations of a few materials, and the price
-- tables of both companies with the principal products of the plant's finished items.

-- Suppliers whose entity was deactivated, and one whose entity is gone from the registry.
INSERT INTO kavro_ven.entidade (id_entidade, nome, cnpj_cpf, ativa, codigo_entidade) VALUES
 (18, 'Ferragens Taquari Comércio Ltda', '31222444000155', 1, 18),
 (19, 'Lubrificantes Gaúchos Ltda (encerrada)', '41333555000166', 0, 19),
 (20, 'Uniformes Industriais Serra Ltda', '51444666000177', 1, 20)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, cidade, fax, fone, id_entidade) VALUES
 (10, 'Ferragens Taquari Comércio Ltda', 'FERRAGENS TAQUARI', '31222444000155', 'LAJEADO', NULL, '(51) 3710-3030', 18),
 (11, 'Lubrificantes Gaúchos Ltda', 'LUBRIGAUCHO', '41333555000166', 'CANOAS', NULL, NULL, 19),
 (12, 'Uniformes Industriais Serra Ltda', 'UNIFORMES SERRA', '51444666000177', 'CAXIAS DO SUL', NULL, '(54) 3229-4141', 20),
 (13, 'Importadora Sem Cadastro Ltda', 'IMPORTADORA', NULL, 'RIO GRANDE', NULL, NULL, NULL)
ON CONFLICT DO NOTHING;

-- A second supplier's code for the maintenance consumables.
INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material, descricao, codigo_unidade_medida,
    codigo_material_fornecedor, categoria, grupo)
SELECT 10, m.codigo_material, left(m.nome, 200), m.codigo_unidade_medida, 'FT-' || m.codigo_material, 'MANUTENCAO',
       'FERRAGENS'
  FROM kavro_mat.material m
 WHERE m.codigo_material BETWEEN 1001 AND 9999 AND m.tipo_material = 'M' AND m.codigo_familia = 5
ON CONFLICT DO NOTHING;

-- Observations of the first finished items.
INSERT INTO kavro_mat.observacao_material (codigo_material, observacao)
SELECT m.codigo_material, o.texto
  FROM (SELECT codigo_material FROM kavro_mat.material WHERE tipo_material = 'P' ORDER BY codigo_material LIMIT 3) m
 CROSS JOIN (VALUES ('Conferir a etiqueta de exportação antes do embarque.'),
                    ('Produto homologado para o mercado chinês.')) o(texto)
 WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.observacao_material);

-- Price tables: in force and cancelled ones of each company.
INSERT INTO kavro_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa, descricao, cancelado) VALUES
 (1, '1', 1, 'TABELA MERCADO INTERNO', 0),
 (2, '2', 1, 'TABELA ATACADO', 0),
 (3, '10', 1, 'TABELA EXPORTACAO', 0),
 (4, 'T-3', 1, 'TABELA PROMOCIONAL 2019', 1),
 (5, '20', 1, 'TABELA VAREJO', 0),
 (6, '1', 2, 'TABELA GRAOS', 0),
 (7, '2', 2, 'TABELA GRAOS (ANTIGA)', 1)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_tabela_preco', greatest((SELECT max(sequencial_tabela_preco) FROM kavro_ven.tabela_preco), 1));

-- The principal products of the company's finished items are in its first two tables.
INSERT INTO kavro_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco, permite_desconto, venda_liberada,
    permite_alterar_preco, sob_consulta)
SELECT t.sequencial_tabela_preco, p.sequencial_produto, 10 + (p.sequencial_produto % 40) * 1.25, 0, 1, 0, 0
  FROM kavro_ven.produto p
  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material
  JOIN kavro_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado
  JOIN kavro_ven.tabela_preco t ON t.codigo_empresa = a.codigo_empresa AND t.numero_tabela IN ('1', '2')
                               AND t.cancelado = 0
 WHERE m.tipo_material = 'P' AND p.principal = 1 AND p.quantidade_caixa = 1
ON CONFLICT DO NOTHING;
